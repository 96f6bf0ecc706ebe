// instrument-client from the command line, as a user types it, against one Quennet
// that the suite starts hidden (with "/autoinit") and reaches by its process id:
// what it answers, what it refuses, and with which exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>
#include <string>
#include <vector>

#include "tests/support/running_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_run.h"
#include "tools/client/ipc_client.h"
#include "tools/client/service_client.h"

namespace {

constexpr int kReadyMs = 10000;

// "{pid}" in an argument stands for the program's process id, "{dead}" for one that
// does not run.
ToolRun client_tool(std::vector<std::string> args, pid_t pid, pid_t dead) {
    for (std::string& a : args) {
        if (a == "{pid}") a = std::to_string(pid);
        if (a == "{dead}") a = std::to_string(dead);
    }
    return run_tool(INSTRUMENT_CLIENT_TOOL, args);
}

// A process id that no process has (a child that has ended and been reaped).
pid_t ended_process() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

class InstrumentClientTool : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        program_ = new RunningProgram;
        ASSERT_TRUE(copy_ready_folder(folder_->path())) << RunningProgram::bin_dir();
        ASSERT_TRUE(program_->start("Quennet", folder_->path(), {"/autoinit"}));
        // The program's own start request holds the service until the runtime is ready.
        IpcClient ipc;
        ASSERT_EQ(connect_when_ready(ipc, "Telvar", static_cast<unsigned long>(program_->pid()), kReadyMs),
                  IpcStatus::ok);
        ServiceClient service(ipc);
        int32_t id = 0;
        ASSERT_TRUE(service.resolve_param("UNIVERSAL_IP_InputRng_01", id)) << service.error();
        dead_ = ended_process();
    }
    static void TearDownTestSuite() {
        delete program_;
        delete folder_;
    }

    ToolRun client(const std::vector<std::string>& args) { return client_tool(args, program_->pid(), dead_); }

    static TempFolder* folder_;
    static RunningProgram* program_;
    static pid_t dead_;
};

TempFolder* InstrumentClientTool::folder_ = nullptr;
RunningProgram* InstrumentClientTool::program_ = nullptr;
pid_t InstrumentClientTool::dead_ = 0;

struct Misuse {
    const char* name;
    const char* args[8];  // ends at the first null
    int exit_code;
    const char* message;  // a part of standard error
};

void PrintTo(const Misuse& m, std::ostream* os) { *os << m.name; }

class ClientMisuse : public InstrumentClientTool, public ::testing::WithParamInterface<Misuse> {};

TEST_P(ClientMisuse, ExitsWithItsCodeAndSaysWhyWithoutPrintingAnAnswer) {
    std::vector<std::string> args;
    for (const char* const* a = GetParam().args; *a != nullptr; ++a) args.push_back(*a);
    const ToolRun r = client(args);
    EXPECT_EQ(r.exit_code, GetParam().exit_code) << r.both();
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClientMisuse,
    ::testing::Values(
        Misuse{"NoCommand", {}, 2, "usage: instrument-client"},
        Misuse{"UnknownCommand", {"frobnicate"}, 2, "unknown command frobnicate"},
        Misuse{"MissingArgument", {"get"}, 2, "use: get <param>"},
        Misuse{"UnknownOption", {"--bogus", "size"}, 2, "unknown option --bogus"},
        Misuse{"OptionWithoutValue", {"size", "--pid"}, 2, "--pid needs a value"},
        Misuse{"ProcessIdThatIsNoNumber", {"--pid", "x", "size"}, 2, "'x' is no process id"},
        Misuse{"OtherProgram", {"--program", "Other", "size"}, 2, "'Other' is neither Quennet nor Vostrel"},
        Misuse{"ScaleOfAnotherCommand", {"size", "--scale", "2", "--pid", "{pid}"}, 2, "--scale belongs to display"},
        Misuse{"ScaleOutOfRange", {"display", "--scale", "0", "--pid", "{pid}"}, 2, "'0' is no scale (1 to 16)"},
        Misuse{"LanguageNotOffered", {"--pid", "{pid}", "language", "3"}, 2,
               "'3' is no language the instrument offers: de (0), en (1), fr (2), it (4), es (5)"},
        Misuse{"LanguageNamedWrongly", {"--pid", "{pid}", "language", "nl"}, 2, "'nl' is no language"},
        Misuse{"TextSubKindTwo", {"--pid", "{pid}", "text", "UNIVERSAL_IP_InputRng_01", "2"}, 2,
               "'2' is no sub-kind: 0 a symbol's text, 1 short name, 3 help, 4 a value's help"},
        Misuse{"TextSubKindFive", {"--pid", "{pid}", "text", "UNIVERSAL_IP_InputRng_01", "5"}, 2, "'5' is no sub-kind"},
        Misuse{"TextSymbolMissing", {"--pid", "{pid}", "text", "UNIVERSAL_IP_InputRng_01", "0"}, 2,
               "sub-kind 0 needs the symbol to look up"},
        Misuse{"TextArgumentNotTaken", {"--pid", "{pid}", "text", "UNIVERSAL_IP_InputRng_01", "1", "x"}, 2,
               "sub-kind 1 takes no argument"},
        Misuse{"TextValueThatIsNoNumber", {"--pid", "{pid}", "text", "UNIVERSAL_IP_InputRng_01", "4", "0x8"}, 2,
               "'0x8' is no value (decimal digits)"},
        Misuse{"WatchOfAProcessThatDoesNotRun", {"--pid", "{pid}", "watch", "{dead}"}, 1, "is not running"},
        Misuse{"ProcessThatDoesNotRun", {"--pid", "{dead}", "size"}, 3, "is not running"},
        Misuse{"ListWithoutMatch", {"--pid", "{pid}", "list", "NoSuchPart"}, 1,
               "no parameter name contains 'NoSuchPart'"},
        Misuse{"UnknownName", {"--pid", "{pid}", "get", "NO_SUCH_01"}, 1, "no parameter is named 'NO_SUCH_01'"},
        Misuse{"ValueWithoutATextOfItsOwn", {"--pid", "{pid}", "set", "UNIVERSAL_IP_InputRng_01", "9"}, 1,
               "'9' is not a value of UNIVERSAL_IP_InputRng_01; its values are 0 (B Thermocouple), 2 (C Thermocouple)"},
        Misuse{"EmptyText", {"--pid", "{pid}", "set", "universal_ip_inputrng_01", ""}, 1,
               "an empty text is no value of universal_ip_inputrng_01"},
        Misuse{"BitOutsideTheMask", {"--pid", "{pid}", "set", "D_OR_ROUTER_12_IPSelect_37", "0x1000"}, 1,
               "the value 0x1000 sets bits that D_OR_ROUTER_12_IPSelect_37 does not take: it takes bits within the "
               "mask 0x"},
        Misuse{"NotWritable", {"--pid", "{pid}", "set", "AUX_A_AuxAType_07", "1"}, 1,
               "AUX_A_AuxAType_07 is not writable"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstrumentClientTool, HelpInEveryFormListsTheCommandsAndTheExitCodes) {
    for (const char* form : {"help", "-h", "--help"}) {
        const ToolRun r = client({form});
        EXPECT_EQ(r.exit_code, 0) << form;
        EXPECT_NE(r.out.find("usage: instrument-client"), std::string::npos) << form;
        EXPECT_NE(r.out.find("  status \n"), std::string::npos) << form;
        EXPECT_NE(r.out.find("exit codes: 0 done, 1 the instrument refused"), std::string::npos) << form;
        EXPECT_NE(r.out.find("2 wrong use, 3 no instrument to reach"), std::string::npos) << form;
    }
}

TEST_F(InstrumentClientTool, StatusTellsWhatTheInstrumentIsDoingThroughBothServices) {
    const ToolRun r = client({"--pid", "{pid}", "status"});
    ASSERT_EQ(r.exit_code, 0) << r.both();
    char program[128];
    std::snprintf(program, sizeof program,
                  "program:     Quennet, component Telvar, objects /CServerApp::Telvar.%08lX.*, data area 65536 bytes\n",
                  static_cast<unsigned long>(program_->pid()));
    EXPECT_EQ(r.out.rfind(program, 0), 0u) << r.out;
    // The link of the configuration beside the program; the ready folder's program runs.
    EXPECT_NE(r.out.find("\nservice link: 127.0.0.1:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nmode:        ONLINE (1), status "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\noverruns:    "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nstatistics:  watched level busy "), std::string::npos) << r.out;
    // The program logs at its start that no serial line is set.
    EXPECT_NE(r.out.find("\nlog:         "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Modbus slave silent: no Device in section SERIAL\n"), std::string::npos) << r.out;
}

TEST_F(InstrumentClientTool, OptionsMayFollowTheCommandAndTheProgramNameIgnoresCase) {
    const ToolRun r = client({"size", "--program", "quennet", "--pid", "{pid}"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "65536\n");
}

TEST_F(InstrumentClientTool, EnumerationsOfferOnlyTheValuesWithATextOfTheirOwn) {
    const ToolRun r = client({"--pid", "{pid}", "values", "UNIVERSAL_IP_InputRng_01"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("    8  J Thermocouple\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("   36  Potentiometer\n"), std::string::npos) << r.out;
    // The odd values below 28 have no text in the input type's run; the next run's
    // engineering units must not stand in for them.
    EXPECT_EQ(r.out.find("    1  "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("    9  "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("°C"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("  \n"), std::string::npos) << "no value without a text:\n" << r.out;
}

TEST_F(InstrumentClientTool, InfoSaysWhenTheLimitsAreTheBlocksOwn) {
    // The combiner's mask reaches up to its highest input that carries a value.
    const ToolRun dynamic = client({"--pid", "{pid}", "info", "D_OR_ROUTER_12_IPSelect_37"});
    ASSERT_EQ(dynamic.exit_code, 0) << dynamic.err;
    EXPECT_NE(dynamic.out.find("limits:     bits within the mask 0x"), std::string::npos) << dynamic.out;
    EXPECT_NE(dynamic.out.find(" (dynamic: worked out by the block"), std::string::npos) << dynamic.out;
    const ToolRun fixed = client({"--pid", "{pid}", "info", "AUX_A_AuxAType_07"});
    ASSERT_EQ(fixed.exit_code, 0) << fixed.err;
    EXPECT_EQ(fixed.out.find("dynamic"), std::string::npos) << fixed.out;
}

TEST_F(InstrumentClientTool, ATextTheLibraryDoesNotKnowIsShownAsTheInstrumentWroteItAndRefused) {
    const ToolRun r = client({"--pid", "{pid}", "text", "UNIVERSAL_IP_InputRng_01", "0", "NOSYM"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "??? <NOSYM>\n");
    EXPECT_NE(r.err.find("no text library of the language knows NOSYM"), std::string::npos) << r.err;
}

TEST_F(InstrumentClientTool, AStartFromAFileThatIsNotThereSaysTheInstrumentTakesItsOwnDefaults) {
    const ToolRun r = client({"--pid", "{pid}", "start", "no-such-folder/data.bin"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("no-such-folder/data.bin names no file here, so the instrument takes its own default data "
                         "instead"),
              std::string::npos)
        << r.err;
}

TEST_F(InstrumentClientTool, AProcessStartedWithDebugIsToldToLeaveThePidOut) {
    // Any process whose arguments hold the switch; it serves no objects. The shell
    // stays (a command follows the sleep) with its arguments until it is killed.
    const pid_t shell = fork();
    ASSERT_GE(shell, 0);
    if (shell == 0) {
        execl("/bin/sh", "/bin/sh", "-c", "sleep 30; :", "/debug", static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string cmdline = "/proc/" + std::to_string(shell) + "/cmdline";
    for (int i = 0; i < 10000; ++i) {
        std::ifstream in(cmdline, std::ios::binary);
        const std::string words((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (words.find("/debug") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const ToolRun r = client_tool({"--pid", std::to_string(shell), "size"}, shell, 0);
    kill(shell, SIGKILL);
    waitpid(shell, nullptr, 0);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.err.find("was started with \"/debug\", which names its objects with zeros: leave --pid out"),
              std::string::npos)
        << r.err;
}

TEST_F(InstrumentClientTool, AnImageTheStoreRejectsIsReportedAndAGoodOneIsTaken) {
    const std::string good = folder_->file("good.bin"), blank = folder_->write("blank.bin", std::string(16000, '\0'));
    ASSERT_EQ(client({"--pid", "{pid}", "eeprom-save", good}).exit_code, 0);
    const ToolRun rejected = client({"--pid", "{pid}", "eeprom-load", blank});
    EXPECT_EQ(rejected.exit_code, 1);
    EXPECT_NE(rejected.err.find("the instrument rejected the image (its store header is blank or its checksum is "
                                "wrong) and loaded its default parameters instead"),
              std::string::npos)
        << rejected.err;
    const ToolRun taken = client({"--pid", "{pid}", "eeprom-load", good});
    EXPECT_EQ(taken.exit_code, 0) << taken.err;
    EXPECT_EQ(taken.out, "16000 bytes loaded into the EEPROM image\n");
}

TEST_F(InstrumentClientTool, DisplayWritesThePictureScaled) {
    const std::string png = folder_->file("screen.png");
    const ToolRun r = client({"--pid", "{pid}", "display", png, "--scale", "3"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::FILE* f = std::fopen(png.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[24] = {};
    ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    // The IHDR chunk's width and height, big-endian.
    EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], 480);
    EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], 240);
}

TEST(CommandLineClient, SaysWhenNoProgramServesTheNames) {
    const ToolRun r = run_tool(INSTRUMENT_CLIENT_TOOL, {"--pid", std::to_string(getpid()), "size"});
    EXPECT_EQ(r.exit_code, 3);
    char objects[64];
    std::snprintf(objects, sizeof objects, "/CServerApp::Telvar.%08lX.*", static_cast<unsigned long>(getpid()));
    EXPECT_NE(r.err.find(std::string("Quennet is not reachable: no program is running with the objects ") + objects),
              std::string::npos)
        << r.err;
}

TEST(CommandLineClient, SaysWhenTheProcessIsNotRunning) {
    const pid_t child = ended_process();
    const ToolRun r = run_tool(INSTRUMENT_CLIENT_TOOL, {"--pid", std::to_string(child), "size"});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.err, "instrument-client: process " + std::to_string(child) + " is not running\n");
}

}  // namespace

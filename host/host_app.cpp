#include "host/host_app.h"

#include "platform/message_loop.h"

HostSwitches host_parse_switches(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    HostSwitches s;
    s.debug = line.find("/debug") != std::string::npos;
    s.autoinit = line.find("/autoinit") != std::string::npos;
    return s;
}

int host_run(const ProgramSettings& settings, int argc, char** argv) {
    prog_select(settings);
    const HostSwitches switches = host_parse_switches(argc, argv);
    (void)switches;

    plat::MessageLoop loop;
    loop.route_close_signals();
    for (;;) {
        const plat::Message m = loop.get();
        if (m.id == plat::kMsgClose) break;
    }
    return 0;
}

#include "tools/program_builder/program_download.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "links/service_requests.h"
#include "tools/program_builder/program_builder.h"
#include "tools/program_builder/service_link.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The request types the download uses.
constexpr uint8_t kReqGetMode = 0;
constexpr uint8_t kReqSetMode = 1;
constexpr uint8_t kReqResetAndRun = 3;
constexpr uint8_t kReqRead = 4;
constexpr uint8_t kReqWrite = 5;
constexpr uint8_t kReqCommand = 34;
constexpr uint8_t kModeOnline = 1;

// Bytes of one write; its read-back reply (one byte more) fits a channel buffer.
constexpr uint32_t kWriteChunk = 4096;
// The most log lines taken in one go; the ring holds fewer.
constexpr unsigned long kMaxLogLines = 16000;

// A request of the type with a u32 address (little-endian) and room for more.
Bytes addressed(uint8_t type, TAddr address, size_t more) {
    Bytes b(5 + more, 0);
    b[0] = type;
    for (int i = 0; i < 4; ++i) b[1 + i] = static_cast<uint8_t>(address >> (8 * i));
    return b;
}

// The instrument at the far end of the link.
class RemoteTarget : public AsmTarget {
public:
    explicit RemoteTarget(ServiceLink* link) : link_(link) {}

    bool request_list(const std::vector<uint8_t>& message, std::vector<uint8_t>* ddf, std::string* error) override {
        if (!link_->request(message, ddf, error)) {
            *error = "the request list got no self-description: " + *error;
            return false;
        }
        if (ddf->size() == sizeof kSvcImpossible && std::memcmp(ddf->data(), kSvcImpossible, sizeof kSvcImpossible) == 0) {
            *error = "the instrument refused the request list";
            return false;
        }
        return true;
    }

    // Each piece is written, then read back: the write request has no reply.
    bool write(TAddr address, const void* data, uint32_t length, std::string* error) override {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (uint32_t done = 0; done < length;) {
            const uint32_t n = std::min(kWriteChunk, length - done);
            const TAddr at = address + done;
            Bytes w = addressed(kReqWrite, at, n);
            std::copy(bytes + done, bytes + done + n, w.begin() + 5);
            Bytes r = addressed(kReqRead, at, 2);
            r[5] = static_cast<uint8_t>(n);
            r[6] = static_cast<uint8_t>(n >> 8);
            Bytes back;
            std::string why;
            if (!link_->send(w, error)) return false;
            if (!link_->request(r, &back, &why) || back.size() != n + 1 ||
                !std::equal(bytes + done, bytes + done + n, back.begin())) {
                char text[80];
                std::snprintf(text, sizeof text, "the instrument refused a write of %u bytes at 0x%08X", n, at);
                *error = text;
                return false;
            }
            done += n;
        }
        return true;
    }

private:
    ServiceLink* link_;
};

bool command(ServiceLink* link, const std::string& line, std::string* reply, std::string* error) {
    Bytes m(line.size() + 2, 0);
    m[0] = kReqCommand;
    std::copy(line.begin(), line.end(), m.begin() + 1);
    Bytes r;
    if (!link->request(m, &r, error)) {
        *error = "command " + line + ": " + *error;
        return false;
    }
    reply->assign(reinterpret_cast<const char*>(r.data()), strnlen(reinterpret_cast<const char*>(r.data()), r.size()));
    return true;
}

// Empties the instrument's message log into lines.
bool take_log(ServiceLink* link, std::vector<std::string>* lines, std::string* error) {
    std::string count;
    if (!command(link, "NUTM", &count, error)) return false;
    const unsigned long n = std::min(std::strtoul(count.c_str(), nullptr, 10), kMaxLogLines);
    for (unsigned long i = 0; i < n; ++i) {
        std::string line;
        if (!command(link, "NETM", &line, error)) return false;
        if (line.empty()) break;
        lines->push_back(line);
    }
    return true;
}

bool get_mode(ServiceLink* link, uint8_t* mode, uint8_t* status, std::string* error) {
    Bytes r;
    if (!link->request({kReqGetMode}, &r, error)) return false;
    if (r.size() != 2) {
        *error = "the instrument's mode reply is malformed";
        return false;
    }
    *mode = r[0];
    *status = r[1];
    return true;
}

bool run(const std::string& text, const PbLink& settings, AsmProgram* p, std::string* error) {
    if (!asm_parse(text, p, error) || !pb_check_restorable(*p, error)) return false;
    ServiceLink link;
    if (!link.open(settings.address, settings.port, settings.wait_ms, error)) return false;
    RemoteTarget target(&link);
    if (!asm_install_to(p, &target, error)) return false;

    // The save reports only in the log: empty it first, then read what the save wrote.
    std::vector<std::string> lines;
    if (!take_log(&link, &lines, error)) return false;
    if (!link.send({kReqResetAndRun}, error)) return false;
    lines.clear();
    if (!take_log(&link, &lines, error)) return false;
    std::string failures;
    for (const std::string& line : lines) {
        if (line.find("d82_save") != std::string::npos && line.find("Error") != std::string::npos)
            failures += "\n  " + line;
    }
    if (!failures.empty()) {
        *error = "the instrument could not save the restart data" + failures;
        return false;
    }

    uint8_t mode = 0;
    uint8_t status = 0;
    if (!get_mode(&link, &mode, &status, error)) return false;
    if (mode != kModeOnline) {
        // Reset-and-run clears the status only after its ONLINE command, which a
        // start without restart data refuses.
        if (!link.send({kReqSetMode, kModeOnline, 0}, error)) return false;
        if (!get_mode(&link, &mode, &status, error)) return false;
    }
    if (mode != kModeOnline) {
        *error = "the instrument did not go ONLINE (mode " + std::to_string(mode) + ", status " +
                 std::to_string(status) + ")";
        return false;
    }
    return true;
}

}  // namespace

bool pb_parse_link(const std::string& text, PbLink* link) {
    const size_t colon = text.rfind(':');
    const std::string port = colon == std::string::npos ? text : text.substr(colon + 1);
    uint32_t address = plat::kUdpLoopback;
    if (colon != std::string::npos && !plat::udp_parse_address(text.substr(0, colon).c_str(), &address)) return false;
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long value = std::strtoul(port.c_str(), nullptr, 10);
    if (value == 0 || value > 65535) return false;
    link->address = address;
    link->port = static_cast<uint16_t>(value);
    return true;
}

bool pb_download(const std::string& text, const PbLink& link, AsmProgram* program, std::string* error) {
    AsmProgram local;
    return run(text, link, program != nullptr ? program : &local, error);
}

bool pb_download_file(const std::string& source_path, const PbLink& link, std::string* error) {
    std::string text;
    if (!pb_read_source(source_path, &text, error)) return false;
    if (pb_download(text, link, nullptr, error)) return true;
    *error = source_path + ": " + *error;
    return false;
}

// Builds small ustar archives in memory, valid or deliberately broken, for the tests of the
// unpacker and the updater.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace testing_support {

struct TarEntry {
    std::string name;
    std::string data;
    char type = '0';  // '0' file, '5' folder, '2' symbolic link, '1' hard link
    unsigned mode = 0644;
    std::string link;  // the target of a link
};

inline std::string tarHeader(const TarEntry& entry) {
    std::string header(512, '\0');
    auto put = [&](std::size_t at, std::size_t width, const std::string& text) {
        std::memcpy(header.data() + at, text.data(), std::min(width, text.size()));
    };
    auto octal = [](unsigned long long value, int digits) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%0*llo", digits, value);
        return std::string(buffer);
    };
    put(0, 100, entry.name);
    put(100, 8, octal(entry.mode, 7));
    put(108, 8, octal(0, 7));
    put(116, 8, octal(0, 7));
    put(124, 12, octal(entry.data.size(), 11));
    put(136, 12, octal(0, 11));
    header[156] = entry.type;
    put(157, 100, entry.link);
    put(257, 6, std::string("ustar\0", 6));
    put(263, 2, "00");
    std::memset(header.data() + 148, ' ', 8);
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    put(148, 8, octal(sum, 6));
    header[154] = '\0';
    return header;
}

// The archive with its two closing blocks.
inline std::string makeTar(const std::vector<TarEntry>& entries) {
    std::string out;
    for (const auto& entry : entries) {
        out += tarHeader(entry);
        out += entry.data;
        out.append((512 - entry.data.size() % 512) % 512, '\0');
    }
    out.append(1024, '\0');
    return out;
}

}  // namespace testing_support

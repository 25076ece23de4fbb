// Application types of small files made here: scripts, DOS and Windows executables, text, and
// ELF programs with and without a GUI toolkit among their libraries.
#include "platform/app_type.h"
#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "platform/support/process_state.h"
#include "platform/support/temp_tree.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace qob::platform {
namespace {

// Builds tiny executables byte by byte and checks which application type is read from them, then
// how programs are found by DOS path, by name in PATH and in the current directory. This writer
// stores a number least significant byte first, and both file builders use it to fill headers in a
// zeroed string of the final size. The builders' results go into a temporary tree, because the
// type query takes a path. The second test depends on its order, as files added later change what
// a name resolves to.
void Put(std::string& out, std::size_t offset, std::uint64_t value, int bytes) {
    // Only ever grows the string, padding with zeros, so fields may be written in any order
    // without losing earlier ones.
    if (out.size() < offset + bytes) out.resize(offset + bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        out[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// A little-endian ELF64 file: header, program headers (a load segment over the whole file, an
// interpreter when asked, a dynamic section naming the libraries), then their data.
std::string MakeElf(std::uint16_t objectType, bool interpreter,
                    const std::vector<std::string>& libraries) {
    constexpr std::uint64_t base = 0x400000;
    const int headers = 2 + (interpreter ? 1 : 0);
    const std::size_t phoff = 64;
    std::size_t offset = phoff + headers * 56;
    const std::string interp = "/lib64/ld-linux-x86-64.so.2";
    const std::size_t interpOffset = offset;
    if (interpreter) offset += interp.size() + 1;
    // The table starts with a NUL, so offset 0 is the empty name. With libc.so.6 and libX11.so.6
    // the recorded indexes are 1 and 1 + 9 + 1 = 11.
    std::string strings(1, '\0');
    std::vector<std::size_t> indexes;
    for (const std::string& library : libraries) {
        indexes.push_back(strings.size());
        strings += library + '\0';
    }
    const std::size_t strtabOffset = offset;
    offset += strings.size();
    // Rounds up to a multiple of 8 for the 8-byte dynamic entries. With an interpreter and
    // libc.so.6 alone, the strings start at 64 + 3 * 56 + 28 = 260 and end at 271, so the section
    // starts at 272.
    offset = (offset + 7) & ~std::size_t{7};
    const std::size_t dynamicOffset = offset;
    // One 16-byte entry per library, plus DT_STRTAB, DT_STRSZ and the closing DT_NULL.
    const std::size_t dynamicSize = (libraries.size() + 3) * 16;
    const std::size_t fileSize = dynamicOffset + dynamicSize;

    std::string elf(fileSize, '\0');
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \x7f escape.
    elf.replace(0, 4,
                "\x7f"
                "ELF");
    elf[4] = 2; // 64 bits
    elf[5] = 1; // little endian
    elf[6] = 1;
    Put(elf, 16, objectType, 2);
    Put(elf, 18, 62, 2);
    Put(elf, 20, 1, 4);
    Put(elf, 32, phoff, 8);
    Put(elf, 52, 64, 2);
    Put(elf, 54, 56, 2);
    Put(elf, 56, static_cast<std::uint64_t>(headers), 2);
    std::size_t ph = phoff;
    // Each call fills the next 56-byte program header and moves ph on, so the number of calls must
    // match the count stored at offset 56 of the file.
    auto header = [&](std::uint32_t type, std::size_t at, std::size_t size) {
        Put(elf, ph, type, 4);
        Put(elf, ph + 8, at, 8);
        Put(elf, ph + 16, base + at, 8);
        Put(elf, ph + 32, size, 8);
        Put(elf, ph + 40, size, 8);
        ph += 56;
    };
    header(1, 0, fileSize);
    if (interpreter) header(3, interpOffset, interp.size() + 1);
    header(2, dynamicOffset, dynamicSize);
    if (interpreter) elf.replace(interpOffset, interp.size(), interp);
    elf.replace(strtabOffset, strings.size(), strings);
    std::size_t d = dynamicOffset;
    for (std::size_t index : indexes) {
        Put(elf, d, 1, 8); // DT_NEEDED
        Put(elf, d + 8, index, 8);
        d += 16;
    }
    Put(elf, d, 5, 8); // DT_STRTAB
    // DT_STRTAB holds a virtual address, not a file offset. The load segment maps offset 0 to
    // base, so a reader has to translate the address back through it.
    Put(elf, d + 8, base + strtabOffset, 8);
    Put(elf, d + 16, 10, 8); // DT_STRSZ
    Put(elf, d + 24, strings.size(), 8);
    return elf; // DT_NULL follows as zeros
}

std::string MakeMz(const std::string& signature) {
    std::string exe(0x80 + 4, '\0');
    exe[0] = 'M';
    exe[1] = 'Z';
    if (!signature.empty()) {
        // The field at 0x3c points to the newer header. Without a signature it stays zero, which
        // leaves a plain DOS program.
        Put(exe, 0x3c, 0x80, 4);
        exe.replace(0x80, signature.size(), signature);
    }
    return exe;
}

TEST(AppType, TypeFromTheFilesFirstBytes) {
    testing::TempTree tree;
    struct Case {
        const char* name;
        std::string contents;
        std::uint32_t type;
    } cases[] = {
        {"script", "#!/bin/sh\necho hi\n", FAPPTYP_WINDOWCOMPAT},
        {"dos.exe", MakeMz(""), FAPPTYP_DOS},
        {"pe.exe", MakeMz(std::string("PE\0\0", 4)), FAPPTYP_WINDOWSPROT31},
        {"ne.exe", MakeMz("NE"), FAPPTYP_WINDOWSPROT31},
        {"lx.exe", MakeMz("LX"), 0},
        {"text.txt", "just some text\n", 0},
        {"empty", "", 0},
        {"short", "M", 0},
        {"plain", MakeElf(3, true, {"libc.so.6"}), FAPPTYP_WINDOWCOMPAT},
        {"static", MakeElf(2, false, {}), FAPPTYP_WINDOWCOMPAT},
        {"gui", MakeElf(3, true, {"libc.so.6", "libX11.so.6"}), FAPPTYP_WINDOWAPI},
        {"qt", MakeElf(2, true, {"libQt6Gui.so.6", "libc.so.6"}), FAPPTYP_WINDOWAPI},
        {"library.so", MakeElf(3, false, {"libX11.so.6"}), 0},
        {"object.o", MakeElf(1, false, {}), 0},
        {"truncated", MakeElf(3, true, {"libX11.so.6"}).substr(0, 100), 0},
    };
    // Object type 3 covers both programs and shared libraries, so library.so gets 0 for want of an
    // interpreter even though it names libX11. The truncated file ends at byte 100, inside its
    // first program header (64 to 119).
    for (const Case& c : cases) {
        tree.WriteFile(c.name, c.contents);
        EXPECT_EQ(AppTypeOfHostFile(tree.Path(c.name)), c.type) << c.name;
    }
    tree.MakeDir("dir");
    tree.MakeFifo("fifo");
    EXPECT_EQ(AppTypeOfHostFile(tree.Path("dir")), 0u);
    EXPECT_EQ(AppTypeOfHostFile(tree.Path("fifo")), 0u); // never opened: it would block
    EXPECT_EQ(AppTypeOfHostFile(tree.Path("missing")), 0u);
    EXPECT_EQ(AppTypeOfHostFile("/bin/sh"), FAPPTYP_WINDOWCOMPAT);
}

TEST(AppType, ProgramsAreFoundByDosPathAndByNameInPath) {
    testing::TempTree tree;
    tree.MakeDir("bin");
    tree.WriteFile("bin/Tool", "#!/bin/sh\n");
    chmod(tree.Path("bin/Tool").c_str(), 0755);
    tree.WriteFile("bin/plain", "#!/bin/sh\n"); // not executable: not a program in PATH
    tree.MapAsDrive('C');
    const auto path =
        testing::SetEnvironmentForScope("PATH", ("relative:" + tree.Path("bin")).c_str());

    std::uint32_t type = 99;
    EXPECT_EQ(QueryAppType("C:\\BIN\\TOOL", type), NO_ERROR);
    EXPECT_EQ(type, FAPPTYP_WINDOWCOMPAT);
    EXPECT_EQ(QueryAppType("C:\\bin\\nothing", type), ERROR_FILE_NOT_FOUND);
    // A failed query overwrites the type left by the previous one with 0.
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(FindOnPath("Tool"), tree.Path("bin/Tool"));
    EXPECT_EQ(FindOnPath("TOOL"), std::nullopt);
    // Matching is exact unless the second argument is true, which lets TOOL find Tool.
    EXPECT_EQ(FindOnPath("TOOL", true), tree.Path("bin/Tool"));
    EXPECT_EQ(FindOnPath("plain", true), std::nullopt);
    EXPECT_EQ(ResolveProgram("tool"), tree.Path("bin/Tool"));
    // The current directory comes first for a bare name.
    EXPECT_EQ(ResolveProgram("bin\\plain"), tree.Path("bin/plain"));
    // Written only now, since an earlier copy in the root would have been found ahead of bin/Tool
    // above.
    tree.WriteFile("Tool", "x");
    EXPECT_EQ(ResolveProgram("Tool"), tree.Path("Tool"));
}

} // namespace
} // namespace qob::platform

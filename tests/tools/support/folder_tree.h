// A fresh temporary directory for one test, mapped as drive C: while it lives (the drive table
// as it was comes back when it goes), with small helpers to fill it and look into it. Header
// only, for the engine and the window tests alike.
#pragma once

#include "platform/drive_table.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qob::testing {

class FolderTree {
public:
    FolderTree() {
        std::string pattern = "/tmp/qob-folder-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
        char real[PATH_MAX];
        if (!realpath(pattern.c_str(), real)) throw std::runtime_error("cannot resolve " + pattern);
        root_ = real;
        std::vector<std::string> roots(26);
        roots[2] = root_;
        previousDrives_ = platform::ReplaceDrives(roots);
    }
    ~FolderTree() {
        platform::ReplaceDrives(previousDrives_);
        nftw(root_.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
    }
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;

    const std::string& Root() const { return root_; }
    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
    // The DOS path of a name below the root ("C:\A\B.TXT").
    static std::string Dos(const std::string& relative) {
        std::string dos = "C:\\" + relative;
        std::replace(dos.begin(), dos.end(), '/', '\\');
        return dos;
    }

    // Makes the directories on the way as well.
    void Dir(const std::string& relative) const {
        std::string path = root_;
        std::stringstream parts(relative);
        std::string part;
        while (std::getline(parts, part, '/')) {
            path += "/" + part;
            mkdir(path.c_str(), 0755);
        }
    }
    void Write(const std::string& relative, const std::string& text) const {
        const size_t slash = relative.rfind('/');
        if (slash != std::string::npos) Dir(relative.substr(0, slash));
        std::ofstream(Path(relative), std::ios::binary) << text;
    }
    void Link(const std::string& relative, const std::string& target) const {
        if (symlink(target.c_str(), Path(relative).c_str()) != 0)
            throw std::runtime_error("cannot link " + relative);
    }

    std::string Read(const std::string& relative) const {
        std::ifstream in(Path(relative), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& relative) const {
        struct stat st {};
        return lstat(Path(relative).c_str(), &st) == 0;
    }
    bool IsLink(const std::string& relative) const {
        struct stat st {};
        return lstat(Path(relative).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    bool IsDir(const std::string& relative) const {
        struct stat st {};
        return lstat(Path(relative).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    // Where a link points, "" for anything else.
    std::string Target(const std::string& relative) const {
        char target[PATH_MAX];
        const ssize_t n = readlink(Path(relative).c_str(), target, sizeof target);
        return n < 0 ? std::string() : std::string(target, static_cast<size_t>(n));
    }
    // The names in a directory, sorted, without "." and "..".
    std::vector<std::string> Names(const std::string& relative) const {
        std::vector<std::string> names;
        if (DIR* dir = opendir(Path(relative).c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    static int RemoveOne(const char* path, const struct stat*, int type, struct FTW*) {
        if (type == FTW_DP) chmod(path, 0700); // read-only directories would keep their contents
        return remove(path);
    }

    std::string root_;
    std::vector<std::string> previousDrives_;
};

} // namespace qob::testing

/*
 * Creates files and directories for tests in constructors and removes them in destructors, so that
 * cleaning up also happens when a test returns early.
 */
#include "support/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

TemporaryFile::TemporaryFile(const std::string& name, const std::string& bytes)
    : _Path(::testing::TempDir() + "qel_" + std::to_string(::getpid()) + "_" + name)
{
    std::ofstream(_Path, std::ios::binary) << bytes;
}

TemporaryFile::~TemporaryFile() { std::remove(_Path.c_str()); }

ScratchDirectory::ScratchDirectory(const std::string& prefix)
{
    // mkdtemp replaces the X characters in place, so it needs this writable copy; _Path is set
    // only on success.
    std::string pattern = "/tmp/" + prefix + ".XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr)
        _Path = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    if (_Path.empty())
        return;
    std::error_code ignored;
    // Without the owner's permissions on the directory, remove_all could not list or delete its
    // entries.
    fs::permissions(_Path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(_Path, ignored);
}

bool ScratchDirectory::Write(const std::string& name, const std::string& content) const
{
    std::ofstream stream(PathOf(name), std::ios::binary);
    stream << content;
    return stream.good();
}

std::set<std::string> ScratchDirectory::Entries() const
{
    std::set<std::string> names;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(_Path, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

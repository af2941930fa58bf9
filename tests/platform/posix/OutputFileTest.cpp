// The engine's written files (the logs, the system report): a regular file is written from
// its start; whatever else stands at the name is left as it is, and is never waited on.
#include "engine/core/OutputFile.h"

#include "tests/support/FileFaults.h"
#include "tests/support/NonFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Result = vn::OutputFile::Result;

// An old file longer than what replaces it, a missing one, and text of several buffers.
TEST(OutputFileTest, WritesARegularFileFromItsStart) {
    vn::test::TemporaryFolder folder;
    folder.write("old", std::string(20000, 'o'));
    std::string text;
    for (int line = 0; text.size() < 10000; ++line) {
        text += "line " + std::to_string(line) + "\n";
    }
    for (const char* name : {"old", "new"}) {
        SCOPED_TRACE(name);
        vn::OutputFile file;
        ASSERT_EQ(file.open(folder.file(name)), Result::Opened);
        EXPECT_TRUE(file.isOpen());
        std::ostream out(&file);
        out << "head\n" << std::flush;
        EXPECT_EQ(folder.read(name), "head\n") << "a flush writes through";
        out << text;
        EXPECT_TRUE(out);
        EXPECT_TRUE(file.close());
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(folder.read(name), "head\n" + text);
    }
    vn::OutputFile closed;
    EXPECT_TRUE(closed.close());
    std::ostream out(&closed);
    out << "lost" << std::flush;
    EXPECT_FALSE(out) << "writes to a file that is not open fail";
}

// A write that fails (a full disk; a file size limit here, which fails writes as one does)
// is kept with its reason: the file lacks every byte from there on, and closing says so.
TEST(OutputFileTest, AFailedWriteIsKeptWithItsReason) {
    vn::test::TemporaryFolder folder;
    vn::OutputFile file;
    ASSERT_EQ(file.open(folder.file("log")), Result::Opened);
    std::ostream out(&file);
    {
        const vn::test::FileSizeLimit full(100);
        out << std::string(80, 'a') << std::flush;
        EXPECT_EQ(file.writeError(), "");
        out << std::string(80, 'b') << std::flush;
    }
    EXPECT_FALSE(out);
    EXPECT_EQ(file.writeError(), "File too large");
    out.clear();
    out << "after" << std::flush;
    EXPECT_FALSE(file.close());
    EXPECT_EQ(folder.read("log"), std::string(80, 'a') + std::string(20, 'b'));
    EXPECT_EQ(file.writeError(), "File too large") << "until the next open";
    ASSERT_EQ(file.open(folder.file("log")), Result::Opened);
    EXPECT_EQ(file.writeError(), "");
}

// A pipe (with or without a reader), a socket, a device (through a link) or a folder at the
// name: not opened for writing, not waited on, not changed; a missing folder fails.
TEST(OutputFileTest, WhatIsNoFileIsLeftAsItIs) {
    vn::test::TemporaryFolder folder;
    const vn::test::NamedPipe pipe(folder.file("pipe"));
    const vn::test::NamedPipe readPipe(folder.file("read pipe"));
    const int reader = ::open(readPipe.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    vn::test::makeSocketFile(folder.file("socket"));
    fs::create_symlink("/dev/null", folder.file("device"));
    fs::create_directory(folder.file("folder"));
    const struct {
        const char* name;
        Result result;
    } cases[] = {
        {"pipe", Result::NotAFile},   {"read pipe", Result::NotAFile},
        {"socket", Result::NotAFile}, {"device", Result::NotAFile},
        {"folder", Result::NotAFile}, {"missing/file", Result::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::file_type before = fs::status(folder.file(c.name)).type();
        EXPECT_EQ(vn::isNonFile(folder.file(c.name)), c.result == Result::NotAFile);
        vn::OutputFile file;
        std::string error;
        EXPECT_EQ(file.open(folder.file(c.name), &error), c.result);
        EXPECT_EQ(error, c.result == Result::Failed ? "No such file or directory" : "");
        EXPECT_FALSE(file.isOpen());
        std::ostream out(&file);
        out << "nothing" << std::flush;
        EXPECT_EQ(fs::status(folder.file(c.name)).type(), before);
    }
    char byte = 0;
    EXPECT_EQ(::read(reader, &byte, 1), 0) << "no writer came to the pipe";
    ::close(reader);
    EXPECT_TRUE(fs::is_symlink(folder.file("device")));
    EXPECT_FALSE(fs::exists(folder.file("missing")));
}

} // namespace

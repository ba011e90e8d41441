/*
 * Checks what streams do without a usable file behind them. Streams taken from a CFile and kept
 * past its closing, reopening or destruction must raise a bad file error, keep their last pointer,
 * and leave the file untouched. Streams that never had a file behave differently: they read as
 * empty and ignore writes, and just the end-of-file query raises. A table of calls is run against
 * each way of ending an opening, so a new stream member that needs an open file belongs in that
 * table.
 */
#include <array>
#include <functional>
#include <memory>

#include "TestSupport.h"
#include "scrivory/CFile.h"
#include "scrivory/RaisedError.h"

namespace scrivory {
namespace {

class StreamLifetimeTest : public test_support::TempFolder {};

// Every stream member that must fail once the opening it belongs to is closed.
struct StreamCall {
    const char* Name;
    // Takes both streams so that read and write calls fit one table. Each entry uses the one it
    // needs.
    std::function<void(CReadStream&, CWriteStream&)> Call;
};

const std::vector<StreamCall>& CallsOnAClosedFile()
{
    // Built on the first call and shared afterwards. Pointer() is not listed because it must keep
    // answering after the close; the test reads it after each failed call.
    static const std::vector<StreamCall> calls = {
        {"ReadFile", [](CReadStream& in, CWriteStream&) { in.ReadFile(); }},
        {"ReadToEnd", [](CReadStream& in, CWriteStream&) { in.ReadToEnd(); }},
        {"ReadLine", [](CReadStream& in, CWriteStream&) { in.ReadLine(); }},
        {"ReadString", [](CReadStream& in, CWriteStream&) { in.ReadString(1); }},
        {"ReadBuffer", [](CReadStream& in, CWriteStream&) { in.ReadBuffer(1); }},
        {"ReadStruct",
         [](CReadStream& in, CWriteStream&) {
             std::array<char, 4> r{};
             in.ReadStruct(r.data(), 4);
         }},
        {"ReadChar", [](CReadStream& in, CWriteStream&) { in.ReadChar(); }},
        {"ReadWord", [](CReadStream& in, CWriteStream&) { in.ReadWord(); }},
        {"ReadDWord", [](CReadStream& in, CWriteStream&) { in.ReadDWord(); }},
        {"read SetPointer", [](CReadStream& in, CWriteStream&) { in.SetPointer(0); }},
        {"read EOF", [](CReadStream& in, CWriteStream&) { in.EOF_(); }},
        {"WriteLine", [](CReadStream&, CWriteStream& out) { out.WriteLine("x"); }},
        {"WriteString", [](CReadStream&, CWriteStream& out) { out.WriteString("x", OM_APPEND); }},
        {"WriteBuffer",
         [](CReadStream&, CWriteStream& out) {
             const uint8_t b[1] = {1};
             out.WriteBuffer(b, OM_INSERT);
         }},
        {"WriteStruct",
         [](CReadStream&, CWriteStream& out) {
             const int32_t v = 1;
             out.WriteStruct(&v, 4);
         }},
        {"WriteChar", [](CReadStream&, CWriteStream& out) { out.WriteChar(1); }},
        {"WriteWord", [](CReadStream&, CWriteStream& out) { out.WriteWord(1); }},
        {"WriteDWord", [](CReadStream&, CWriteStream& out) { out.WriteDWord(1); }},
        {"write SetPointer", [](CReadStream&, CWriteStream& out) { out.SetPointer(0); }},
        {"write EOF", [](CReadStream&, CWriteStream& out) { out.EOF_(); }},
    };
    return calls;
}

TEST_F(StreamLifetimeTest, StreamsKeptAfterTheirFileClosedFailWithBadFile)
{
    const std::string path = PathOf("file");
    test_support::WriteBytes(path, "0123456789");
    struct Ending {
        const char* Name;
        // Receives the owning pointer by reference so that an ending can destroy the CFile itself,
        // not just call a member on it.
        std::function<void(std::unique_ptr<CFile>&)> Close;
    };
    const Ending endings[] = {
        {"CloseFile", [](std::unique_ptr<CFile>& file) { file->CloseFile(); }},
        // The same file again gets the same handle number, which must not revive the old streams.
        {"another OpenFile", [&](std::unique_ptr<CFile>& file) { ASSERT_NE(file->OpenFile(path), 0); }},
        {"destruction", [](std::unique_ptr<CFile>& file) { file.reset(); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.Name);
        auto file = std::make_unique<CFile>();
        const int32_t handle = file->OpenFile(path);
        ASSERT_NE(handle, 0);
        // Shared ownership keeps the stream objects alive after the CFile has closed or gone,
        // which is what makes the later calls possible.
        const std::shared_ptr<CReadStream> in = file->InputStream();
        const std::shared_ptr<CWriteStream> out = file->OutputStream();
        // Two different nonzero positions, so that a reset or a mix-up between the streams would
        // show.
        in->SetPointer(3);
        out->SetPointer(7);
        ending.Close(file);
        // After destruction the pointer is null and must be tested first. When a file is open
        // again, one more opening confirms that the handle number really is reused, so the old
        // streams cannot be told apart by that number.
        if (file && file->InputStream()) {
            EXPECT_EQ(file->OpenFile(path), handle);
        }
        for (const StreamCall& call : CallsOnAClosedFile()) {
            SCOPED_TRACE(call.Name);
            try {
                call.Call(*in, *out);
                ADD_FAILURE() << "no error raised";
            } catch (const RaisedError& error) {
                EXPECT_EQ(error.Number(), ERR_LIBRARY);
                // The text has to match too, since other failures, such as a full disk, carry the
                // same error number.
                EXPECT_EQ(std::string(error.what()), "Bad file name or number.");
            }
            EXPECT_EQ(in->Pointer(), 3);
            EXPECT_EQ(out->Pointer(), 7);
        }
    }
    // None of the write calls may reach the disk, even in the case where the same file is open
    // again under the old handle number.
    EXPECT_EQ(test_support::ReadBytes(path), "0123456789");
}

// Both streams raise the same error, so the source is what tells a caller which one failed.
TEST_F(StreamLifetimeTest, BadFileErrorNamesTheStreamClass)
{
    CFile file;
    ASSERT_NE(file.OpenFile(PathOf("file")), 0);
    const auto in = file.InputStream();
    const auto out = file.OutputStream();
    file.CloseFile();
    try {
        in->ReadChar();
        FAIL();
    } catch (const RaisedError& error) {
        EXPECT_EQ(error.Source(), "CReadStream");
    }
    try {
        out->WriteChar(1);
        FAIL();
    } catch (const RaisedError& error) {
        EXPECT_EQ(error.Source(), "CWriteStream");
    }
}

TEST(UnboundStreamTest, ReadsAreEmptyWritesDoNothingAndEofFails)
{
    CReadStream in;
    CWriteStream out;
    // -1 marks a stream without a file. SetPointer further down leaves it unchanged, whatever
    // position is asked for.
    EXPECT_EQ(in.Pointer(), -1);
    EXPECT_EQ(out.Pointer(), -1);
    EXPECT_EQ(in.ReadFile(), "");
    EXPECT_EQ(in.ReadToEnd(), "");
    EXPECT_EQ(in.ReadLine(true), "");
    EXPECT_EQ(in.ReadString(4), "");
    EXPECT_TRUE(in.ReadBuffer(4).empty());
    // Filled beforehand to show that a refused ReadStruct leaves the destination as it was.
    std::array<char, 4> record{'k', 'e', 'e', 'p'};
    EXPECT_FALSE(in.ReadStruct(record.data(), 4));
    EXPECT_FALSE(in.ReadStruct(record.data(), 0));
    // Without a file a null destination just gives false, whereas a stream on an open file raises
    // for a null destination with a positive size.
    EXPECT_FALSE(in.ReadStruct(nullptr, 4));
    EXPECT_EQ(std::string(record.data(), 4), "keep");
    EXPECT_EQ(in.ReadChar(), 0);
    EXPECT_EQ(in.ReadWord(), 0);
    EXPECT_EQ(in.ReadDWord(), 0);
    in.SetPointer(5);
    out.SetPointer(5);
    out.WriteLine("x");
    out.WriteString("x", OM_INSERT);
    out.WriteDWord(1);
    EXPECT_EQ(in.Pointer(), -1);
    EXPECT_EQ(out.Pointer(), -1);
    // End of file is the exception among these calls: it raises instead of returning a default.
    EXPECT_THROW(in.EOF_(), RaisedError);
    EXPECT_THROW(out.EOF_(), RaisedError);
}

}  // namespace
}  // namespace scrivory

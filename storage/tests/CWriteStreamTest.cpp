/*
 * Checks how a write stream places bytes in a file and where it leaves its pointer. The fixture
 * prepares a file with known content, the test writes through the stream, and the result is read
 * back from disk independently of the stream. Override, append and insert are compared on the same
 * content. The remaining tests cover text, buffers, raw records, and the separate pointer of the
 * read stream on the same file.
 */
#include "scrivory/CWriteStream.h"

#include <cstdint>
#include <vector>

#include "TestSupport.h"
#include "scrivory/CFile.h"

namespace scrivory {
namespace {

using test_support::Hex;
using test_support::ReadBytes;

// A file holding given bytes, opened, with its write stream; Bytes() reads the file back
// without the library.
class CWriteStreamTest : public test_support::TempFolder {
protected:
    // Uses a new name for each call (output0, output1 and so on) but the same m_File, and
    // reopening a CFile ends its earlier streams. Use the returned reference only until the next
    // Open.
    CWriteStream& Open(const std::string& Bytes)
    {
        m_sPath = PathOf("output" + std::to_string(m_iFiles++));
        test_support::WriteBytes(m_sPath, Bytes);
        EXPECT_NE(m_File.OpenFile(m_sPath, OF_OPENEXISTING), 0);
        return *m_File.OutputStream();
    }
    std::string Bytes() const { return ReadBytes(m_sPath); }
    CFile m_File;

private:
    std::string m_sPath;
    int m_iFiles = 0;
};

TEST_F(CWriteStreamTest, IntegersAreWrittenLeastSignificantByteFirst)
{
    struct Case {
        const char* Name;
        void (*Write)(CWriteStream&);
        std::string Bytes;
    };
    // 258 is 0x0102, hence the bytes 02 01 and, for a DWord, two zero bytes after them. Expected
    // strings that contain zero bytes give their length, since construction from a bare literal
    // would stop at the first zero. The minimum is written as -2147483647 - 1 because 2147483648
    // does not fit a 32-bit int.
    const Case cases[] = {
        {"DWord 258", [](CWriteStream& out) { out.WriteDWord(258); }, std::string("\x02\x01\x00\x00", 4)},
        {"DWord -1", [](CWriteStream& out) { out.WriteDWord(-1); }, "\xFF\xFF\xFF\xFF"},
        {"DWord minimum", [](CWriteStream& out) { out.WriteDWord(-2147483647 - 1); },
         std::string("\x00\x00\x00\x80", 4)},
        {"Word -2", [](CWriteStream& out) { out.WriteWord(-2); }, "\xFE\xFF"},
        {"Word 258", [](CWriteStream& out) { out.WriteWord(258); }, "\x02\x01"},
        {"Char E9", [](CWriteStream& out) { out.WriteChar(0xE9); }, "\xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CWriteStream& out = Open("");
        c.Write(out);
        EXPECT_EQ(Hex(Bytes()), Hex(c.Bytes));
        EXPECT_EQ(out.Pointer(), static_cast<int32_t>(c.Bytes.size()));
    }
}

TEST_F(CWriteStreamTest, DWordReadsBackThroughTheInputStream)
{
    CWriteStream& out = Open("");
    out.WriteDWord(258);
    // The read stream still stands at 0 although the write moved the other pointer to 4, so no
    // SetPointer is needed.
    EXPECT_EQ(m_File.InputStream()->ReadDWord(), 258);
}

TEST_F(CWriteStreamTest, ModesPlaceTheBytesAsPublished)
{
    struct Case {
        OverrideMode Mode;
        const char* Before;
        int32_t Pointer;
        const char* After;
        int32_t PointerAfter;
    };
    // Insert and override move the pointer past the written byte, while append leaves it where it
    // was: at 2 on "abc", insert gives "abXc" and 3, append gives "abcX" and 2. Override at the
    // end of the file extends it. A mode outside the enum changes neither the file nor the
    // pointer.
    const Case cases[] = {
        {OM_INSERT, "abc", 0, "Xabc", 1},
        {OM_APPEND, "abc", 0, "abcX", 0},
        {OM_OVERRIDE, "abc", 0, "Xbc", 1},
        {OM_INSERT, "abc", 2, "abXc", 3},
        {OM_APPEND, "abc", 2, "abcX", 2},
        {OM_OVERRIDE, "abc", 3, "abcX", 4},
        {OM_INSERT, "abc", 3, "abcX", 4},
        {OM_INSERT, "", 0, "X", 1},
        {OM_OVERRIDE, "", 0, "X", 1},
        {static_cast<OverrideMode>(7), "abc", 1, "abc", 1},
        {static_cast<OverrideMode>(-1), "abc", 1, "abc", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Mode) + " at " + std::to_string(c.Pointer) + " on " + c.Before);
        CWriteStream& out = Open(c.Before);
        out.SetPointer(c.Pointer);
        out.WriteString("X", c.Mode);
        EXPECT_EQ(Bytes(), c.After);
        EXPECT_EQ(out.Pointer(), c.PointerAfter);
    }
}

TEST_F(CWriteStreamTest, UnknownModeWritesNothingWithAnyMember)
{
    CWriteStream& out = Open("abc");
    const auto mode = static_cast<OverrideMode>(7);
    const uint8_t record[3] = {1, 2, 3};
    out.WriteLine("x", false, mode);
    out.WriteString("x", mode);
    out.WriteBuffer(record, mode);
    out.WriteStruct(record, 3, mode);
    out.WriteChar(1, mode);
    out.WriteWord(1, mode);
    out.WriteDWord(1, mode);
    EXPECT_EQ(Bytes(), "abc");
    EXPECT_EQ(out.Pointer(), 0);
}

TEST_F(CWriteStreamTest, WriteLineEndsWithCrLfOrWithLfInUnixForm)
{
    CWriteStream& dos = Open("");
    dos.WriteLine("ab");
    EXPECT_EQ(Hex(Bytes()), "61 62 0D 0A");
    // Two characters plus CR and LF: the pointer counts the line ending too.
    EXPECT_EQ(dos.Pointer(), 4);
    CWriteStream& unix = Open("");
    unix.WriteLine("ab", true);
    EXPECT_EQ(Hex(Bytes()), "61 62 0A");
}

TEST_F(CWriteStreamTest, InsertedLineMovesTheTailAsOneBlock)
{
    CWriteStream& out = Open("first\r\nlast\r\n");
    // "first\r\n" takes 7 bytes, so 7 is the start of the second line. The inserted "middle\r\n"
    // adds 8, which puts the pointer at 15, directly before the shifted "last".
    out.SetPointer(7);
    out.WriteLine("middle", false, OM_INSERT);
    EXPECT_EQ(Bytes(), "first\r\nmiddle\r\nlast\r\n");
    EXPECT_EQ(out.Pointer(), 15);
}

TEST_F(CWriteStreamTest, OverrideReplacesInPlaceAndExtendsPastTheEnd)
{
    CWriteStream& out = Open("abcdef");
    // Four bytes at offset 4 of a 6-byte file replace "ef" and add two more, so file and pointer
    // both end at 8. No mode is passed, which also pins override as the default.
    out.SetPointer(4);
    out.WriteString("WXYZ");
    EXPECT_EQ(Bytes(), "abcdWXYZ");
    EXPECT_EQ(out.Pointer(), 8);
    out.SetPointer(1);
    out.WriteString("--");
    EXPECT_EQ(Bytes(), "a--dWXYZ");
}

TEST_F(CWriteStreamTest, TextIsStoredOneBytePerCharacter)
{
    CWriteStream& out = Open("");
    // The zero is appended as a char because inside the literal it would end the string early. It
    // must reach the file like any other character.
    const std::string text = std::string("degree \xB0, e acute \xE9, zero ") + '\0' + "!";
    out.WriteString(text);
    EXPECT_EQ(Bytes(), text);
    EXPECT_EQ(out.Pointer(), static_cast<int32_t>(text.size()));
}

TEST_F(CWriteStreamTest, BuffersAndRecordsAreCopiedByteForByte)
{
    CWriteStream& out = Open("");
    const std::vector<uint8_t> buffer = {0x00, 0xFF, 0x10};
    out.WriteBuffer(buffer);
    // The fields fill 4 bytes without padding, so the raw copy is predictable. On a little-endian
    // machine 0x0201 is stored as 01 02.
    struct Record {
        uint16_t A;
        uint8_t B;
        uint8_t C;
    } record{0x0201, 0x03, 0x04};
    out.WriteStruct(&record, sizeof record);
    // A size of zero or less writes nothing, and with size 0 even a null record is accepted. The
    // total therefore stays at 3 buffer bytes plus 4 record bytes.
    out.WriteStruct(&record, 0);
    out.WriteStruct(&record, -4);
    out.WriteStruct(nullptr, 0);
    EXPECT_EQ(Hex(Bytes()), "00 FF 10 01 02 03 04");
    EXPECT_EQ(out.Pointer(), 7);
}

TEST_F(CWriteStreamTest, NullRecordWithAPositiveSizeRaises)
{
    CWriteStream& out = Open("");
    EXPECT_THROW(out.WriteStruct(nullptr, 4), RaisedError);
    uint8_t* nothing = nullptr;
    EXPECT_THROW(m_File.InputStream()->ReadStruct(nothing, 4), RaisedError);
}

TEST_F(CWriteStreamTest, TheTwoStreamsKeepTheirOwnPointers)
{
    CWriteStream& out = Open("");
    CReadStream& in = *m_File.InputStream();
    out.WriteString("hello ");
    EXPECT_EQ(in.Pointer(), 0);
    // Reading 5 of the 6 bytes leaves the blank unread, so the later ReadToEnd returns " world",
    // including what was written in between.
    EXPECT_EQ(in.ReadString(5), "hello");
    out.WriteString("world");
    EXPECT_EQ(in.ReadToEnd(), " world");
    EXPECT_EQ(out.Pointer(), 11);
    EXPECT_TRUE(out.EOF_());
}

TEST_F(CWriteStreamTest, PointerIsClampedToTheFile)
{
    CWriteStream& out = Open("0123456789");
    out.SetPointer(-5);
    EXPECT_EQ(out.Pointer(), 0);
    out.SetPointer(1000);
    EXPECT_EQ(out.Pointer(), 10);
    EXPECT_TRUE(out.EOF_());
}

}  // namespace
}  // namespace scrivory

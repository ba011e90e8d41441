/*
 * Checks what CReadStream returns for records, integers, lines, strings and whole files. The tests
 * write exact bytes to a file, open it through the fixture and compare both the result and the
 * place where the read pointer ends up, since that pointer is the state which successive reads
 * share. Running into the end of the file raises no error here: reads give zero, false or the
 * bytes that are left. The effect on the pointer differs, as a record that is too short uses up
 * the remaining bytes while an integer that does not fit leaves them unread.
 */
#include "scrivory/CReadStream.h"

#include <array>
#include <cstring>
#include <vector>

#include "TestSupport.h"
#include "scrivory/CFile.h"

namespace scrivory {
namespace {

// A file holding given bytes, opened, with its read stream.
class CReadStreamTest : public test_support::TempFolder {
protected:
    // The stream belongs to m_File. A further call opens another file in the same object, which
    // closes the previous one, so a reference from an earlier call must not be used after it.
    CReadStream& Open(const std::string& Bytes)
    {
        const std::string path = PathOf("input" + std::to_string(m_iFiles++));
        test_support::WriteBytes(path, Bytes);
        // An EXPECT is used because the fatal ASSERT macros only compile in functions that return
        // void.
        EXPECT_NE(m_File.OpenFile(path, OF_OPENEXISTING), 0);
        return *m_File.InputStream();
    }
    CFile m_File;

private:
    // Numbers the files as input0, input1 and so on, so that repeated calls in one test do not
    // share a file.
    int m_iFiles = 0;
};

TEST_F(CReadStreamTest, EmptyFileIsAtItsEndAtOnce)
{
    CReadStream& in = Open("");
    EXPECT_TRUE(in.EOF_());
    EXPECT_EQ(in.ReadToEnd(), "");
    std::array<uint8_t, 216> record;
    // A fill value that differs from zero shows that a failed read writes nothing into the
    // caller's buffer, not even zeros.
    record.fill(0xAA);
    EXPECT_FALSE(in.ReadStruct(record.data(), 216));
    for (const uint8_t byte : record)
        ASSERT_EQ(byte, 0xAA);
    EXPECT_EQ(in.Pointer(), 0);
}

TEST_F(CReadStreamTest, ReadStructNeedsEveryByteOfTheRecord)
{
    struct Case {
        size_t FileBytes;
        bool Expected;
        int32_t PointerAfter;
    };
    // One byte too few, an exact fit and a surplus. The short file ends with the pointer at 215,
    // so its bytes are consumed although the read fails.
    for (const Case& c : {Case{215, false, 215}, Case{216, true, 216}, Case{300, true, 216}}) {
        SCOPED_TRACE(c.FileBytes);
        std::string bytes(c.FileBytes, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i);
        CReadStream& in = Open(bytes);
        std::array<uint8_t, 216> record;
        record.fill(0xAA);
        EXPECT_EQ(in.ReadStruct(record.data(), 216), c.Expected);
        EXPECT_EQ(in.Pointer(), c.PointerAfter);
        if (c.Expected) {
            EXPECT_EQ(std::memcmp(record.data(), bytes.data(), 216), 0);
        } else {
            for (const uint8_t byte : record)
                ASSERT_EQ(byte, 0xAA);
        }
        // 216 bytes are read up exactly and 215 are used up by the failed read, so both are at
        // their end; of 300 bytes 84 remain.
        EXPECT_EQ(in.EOF_(), c.FileBytes == 216 || !c.Expected);
    }
}

TEST_F(CReadStreamTest, IntegersAreLittleEndianTwosComplement)
{
    // The length is given because the literal contains zero bytes, at which a plain C string would
    // end. 02 01 00 00 is 2 + 1 * 256 = 258, FE FF is 0xFFFE and so -2, and the last byte stays
    // unsigned.
    CReadStream& in = Open(std::string("\x02\x01\x00\x00\xFE\xFF\xE9", 7));
    EXPECT_EQ(in.ReadDWord(), 258);
    EXPECT_EQ(in.ReadWord(), -2);
    EXPECT_EQ(in.ReadChar(), 0xE9);
    EXPECT_EQ(in.Pointer(), 7);
    CReadStream& extremes = Open(std::string("\xFF\xFF\xFF\x7F\x00\x00\x00\x80\x00\x80", 10));
    EXPECT_EQ(extremes.ReadDWord(), 2147483647);
    // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an int
    // literal.
    EXPECT_EQ(extremes.ReadDWord(), -2147483647 - 1);
    EXPECT_EQ(extremes.ReadWord(), -32768);
}

TEST_F(CReadStreamTest, ValuesThatDoNotFitBeforeTheEndGiveZeroAndKeepThePointer)
{
    struct Case {
        const char* Name;
        size_t Bytes;
        // Widening each result to int lets one function pointer type serve all three reads.
        int (*Read)(CReadStream&);
    };
    const Case cases[] = {
        {"ReadChar on 0 bytes", 0, [](CReadStream& in) { return int{in.ReadChar()}; }},
        {"ReadWord on 1 byte", 1, [](CReadStream& in) { return int{in.ReadWord()}; }},
        {"ReadDWord on 3 bytes", 3, [](CReadStream& in) { return int{in.ReadDWord()}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CReadStream& in = Open("xxxxx");
        // Leaves exactly Bytes bytes before the end: for ReadDWord the pointer starts at 2 of 5,
        // with 3 bytes left where 4 are needed.
        in.SetPointer(static_cast<int32_t>(5 - c.Bytes));
        EXPECT_EQ(c.Read(in), 0);
        EXPECT_EQ(in.Pointer(), static_cast<int32_t>(5 - c.Bytes));
    }
}

TEST_F(CReadStreamTest, ReadLineSplitsByTheChosenLineEnd)
{
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Unix;
        std::vector<std::string> Lines;  // read until the end of the file
    };
    // A CR is dropped and the byte after it decides: an LF ends the line, any other byte joins it
    // unexamined, even another CR. So in "a\r\r\nb" the second CR is kept and the LF then stands
    // alone, which only ends a line in Unix mode.
    const Case cases[] = {
        {"CR LF ends a line", "a\r\nb", false, {"a", "b"}},
        {"lone LF is dropped", "a\nb", false, {"ab"}},
        {"LF ends a Unix line", "a\nb", true, {"a", "b"}},
        {"CR LF ends a Unix line", "a\r\nb", true, {"a", "b"}},
        {"CR before another byte is dropped", "a\rb\r\nc", false, {"ab", "c"}},
        {"a second CR joins the line", "a\r\r\nb", false, {"a\rb"}},
        {"a second CR before a Unix LF", "a\r\r\nb", true, {"a\r", "b"}},
        {"empty lines", "\r\n\r\nx", false, {"", "", "x"}},
        {"line end at the end", "a\r\n", false, {"a"}},
        {"CR as the last byte is consumed", "a\r", false, {"a"}},
        {"CR as the last byte, Unix", "a\r", true, {"a"}},
        {"no line end", "abc", true, {"abc"}},
        {"other bytes pass", "\x01\xB0\t \x7F", false, {"\x01\xB0\t \x7F"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CReadStream& in = Open(c.Bytes);
        std::vector<std::string> lines;
        // The limit of 10 ends the loop if a read ever fails to advance the pointer.
        while (!in.EOF_() && lines.size() < 10)
            lines.push_back(in.ReadLine(c.Unix));
        EXPECT_EQ(lines, c.Lines);
        EXPECT_EQ(in.Pointer(), static_cast<int32_t>(c.Bytes.size()));
        // At the end of the file the result looks like an empty line, so callers have to ask EOF_
        // to tell the two apart.
        EXPECT_EQ(in.ReadLine(c.Unix), "");
    }
}

TEST_F(CReadStreamTest, ReadLineLeavesThePointerAfterTheLineEnd)
{
    CReadStream& in = Open("ab\r\ncd\nef");
    EXPECT_EQ(in.ReadLine(), "ab");
    EXPECT_EQ(in.Pointer(), 4);
    EXPECT_EQ(in.ReadLine(true), "cd");
    // The line end is chosen per call, and the pointer stops right behind it: "ab" with CR LF
    // takes 4 bytes, "cd" with LF 3 more. Bytes fetched beyond the line must not count as read.
    EXPECT_EQ(in.Pointer(), 7);
}

TEST_F(CReadStreamTest, ReadLineHandlesLinesLongerThanItsReadBlock)
{
    const std::string longLine(10000, 'x');
    // The CR LF of the second line straddles a 4096-byte boundary.
    const std::string second(4096 * 3 - 1 - 10002, 'y');
    // The second line has 12288 - 1 - 10002 = 2285 bytes, which puts its CR at offset 12287 and
    // its LF at 12288, the first byte of the next block.
    CReadStream& in = Open(longLine + "\r\n" + second + "\r\n" + "z");
    EXPECT_EQ(in.ReadLine(), longLine);
    EXPECT_EQ(in.ReadLine(), second);
    EXPECT_EQ(in.ReadLine(), "z");
    EXPECT_TRUE(in.EOF_());
}

TEST_F(CReadStreamTest, ReadStringAndReadBufferStopAtTheEnd)
{
    struct Case {
        int32_t Size;
        std::string Expected;
    };
    // Zero and negative sizes mean the rest of the file, and a size that is too large is cut to
    // it. From pointer 2 of 7 the rest is 5 bytes.
    for (const Case& c : {Case{0, "cdefg"}, Case{-3, "cdefg"}, Case{100, "cdefg"}, Case{2, "cd"}, Case{5, "cdefg"}}) {
        SCOPED_TRACE(c.Size);
        CReadStream& in = Open("abcdefg");
        in.SetPointer(2);
        EXPECT_EQ(in.ReadString(c.Size), c.Expected);
        EXPECT_EQ(in.Pointer(), 2 + static_cast<int32_t>(c.Expected.size()));
        in.SetPointer(2);
        const std::vector<uint8_t> buffer = in.ReadBuffer(c.Size);
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.Expected);
    }
    CReadStream& in = Open("abcde");
    EXPECT_EQ(in.ReadString(100), "abcde");
    EXPECT_TRUE(in.EOF_());
    EXPECT_EQ(in.ReadString(3), "");
    EXPECT_TRUE(in.ReadBuffer(0).empty());
    EXPECT_EQ(in.Pointer(), 5);
}

TEST_F(CReadStreamTest, ReadFileReadsFromTheStartWhateverThePointer)
{
    CReadStream& in = Open("whole file");
    // Starting in the middle proves that ReadFile goes back to the beginning; afterwards the
    // pointer stands at the end.
    in.SetPointer(6);
    EXPECT_EQ(in.ReadFile(), "whole file");
    EXPECT_EQ(in.Pointer(), 10);
}

TEST_F(CReadStreamTest, ReadToEndTakesTheRestOnce)
{
    CReadStream& in = Open("head|tail");
    in.SetPointer(5);
    EXPECT_EQ(in.ReadToEnd(), "tail");
    EXPECT_EQ(in.Pointer(), 9);
    EXPECT_EQ(in.ReadToEnd(), "");
    EXPECT_EQ(in.Pointer(), 9);
}

TEST_F(CReadStreamTest, PointerIsClampedToTheFile)
{
    CReadStream& in = Open("0123456789");
    in.SetPointer(-5);
    EXPECT_EQ(in.Pointer(), 0);
    EXPECT_FALSE(in.EOF_());
    // The upper limit is the file size itself, 10, not the last byte, because that position is
    // what EOF_ recognises as the end.
    in.SetPointer(1000);
    EXPECT_EQ(in.Pointer(), 10);
    EXPECT_TRUE(in.EOF_());
    in.SetPointer(4);
    EXPECT_EQ(in.ReadChar(), '4');
}

}  // namespace
}  // namespace scrivory

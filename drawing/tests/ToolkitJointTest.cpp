// The joint with the toolkit library: the layout hash its version is made of, and the
// refusal of a toolkit library built for another version.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "gdi_toolkit.h"
#include "toolkit_joint.h"
#include "vellumkit/gdi.h"

#include "TestSupport.h"

#ifndef VELLUMKIT_STALE_TOOLKIT
#error "VELLUMKIT_STALE_TOOLKIT names the test's toolkit library of another version"
#endif

using namespace vellumkit;
using namespace vellumkit::gdi;

using vellumkit::joint::LayoutHash;
using vellumkit::test_support::MemoryContext;

namespace layouts {

// Variants of one struct, each differing from Base in one way.
struct Base {
    // With eight-byte pointers A sits at offset 0, B at 4, C at 8 and D at 16, so the struct fills
    // 24 bytes without a gap.
    int32_t A;
    int32_t B;
    double C;
    const char* D;
};
struct SameFieldsOtherName {
    int32_t A;
    int32_t B;
    double C;
    const char* D;
};
struct OtherSignedness {
    int32_t A;
    // Size and offset equal those of Base's B, so only the signedness can change the hash.
    uint32_t B;
    double C;
    const char* D;
};
struct NarrowerField {
    int32_t A;
    int32_t B;
    // Four bytes instead of eight, but D needs alignment to eight and so stays at offset 16; the
    // hash has to see the change in C itself, not in a later offset.
    float C;
    const char* D;
};
struct SameTypesSwapped {
    // By position the types, sizes and offsets are those of Base. Only the field names differ, so
    // a hash that left the names out would miss this swap.
    int32_t B;
    int32_t A;
    double C;
    const char* D;
};
struct OtherTypesSwapped {
    int32_t A;
    int32_t B;
    const char* D;
    double C;
};
struct WritablePointer {
    int32_t A;
    int32_t B;
    double C;
    char* D;
};
struct FieldAdded {
    int32_t A;
    int32_t B;
    double C;
    const char* D;
    // Appended at offset 24, so that everything before it lies as in Base and the struct grows
    // from 24 to 32 bytes.
    int64_t E;
};
struct WithPadding {
    int32_t A;
    // The double is aligned to eight where the platform asks for it, which leaves bytes 4 to 7
    // unused: 12 bytes of fields in a struct of 16.
    double C;
};

// Variants of a table: a version and entries.
struct Table {
    uint64_t Version;
    void (*Draw)(const Base* Target, int32_t Count);
    double (*Measure)(int32_t Axis);
};
struct TableOtherParameter {
    uint64_t Version;
    // A function pointer has the same size whatever it takes, so this change shows only in the
    // signature.
    void (*Draw)(const Base* Target, int64_t Count);
    double (*Measure)(int32_t Axis);
};
struct TableOtherResult {
    uint64_t Version;
    int32_t (*Draw)(const Base* Target, int32_t Count);
    double (*Measure)(int32_t Axis);
};
struct TableOtherStruct {
    uint64_t Version;
    // The table itself is laid out as Table is, and a struct's name does not count. The difference
    // is found only by following the pointer to the Layout of the struct it points to.
    void (*Draw)(const SameTypesSwapped* Target, int32_t Count);
    double (*Measure)(int32_t Axis);
};
struct TableEntryAdded {
    uint64_t Version;
    void (*Draw)(const Base* Target, int32_t Count);
    double (*Measure)(int32_t Axis);
    // Added at the end, so the offsets of the earlier entries stay as they are in Table.
    void (*Flush)();
};

}  // namespace layouts

// The structs the tables point to, described as the joint's own are.
namespace vellumkit::joint {
// These specializations have to stand before the first hash of a table that points to these
// structs, since a template may not be specialized after it has been instantiated. The fields are
// listed in declaration order, which for SameTypesSwapped means B before A.
template <>
struct Layout<layouts::Base> {
    static constexpr FieldShape Fields[] = {
        VELLUMKIT_JOINT_FIELD(layouts::Base, A), VELLUMKIT_JOINT_FIELD(layouts::Base, B),
        VELLUMKIT_JOINT_FIELD(layouts::Base, C), VELLUMKIT_JOINT_FIELD(layouts::Base, D)};
};
template <>
struct Layout<layouts::SameTypesSwapped> {
    static constexpr FieldShape Fields[] = {
        VELLUMKIT_JOINT_FIELD(layouts::SameTypesSwapped, B), VELLUMKIT_JOINT_FIELD(layouts::SameTypesSwapped, A),
        VELLUMKIT_JOINT_FIELD(layouts::SameTypesSwapped, C), VELLUMKIT_JOINT_FIELD(layouts::SameTypesSwapped, D)};
};
}  // namespace vellumkit::joint

namespace {

// The hash of a four-field variant of Base, fields described in declaration order.
#define FOUR_FIELDS(T, F1, F2, F3, F4)                                                                                 \
    LayoutHash<layouts::T>({VELLUMKIT_JOINT_FIELD(layouts::T, F1), VELLUMKIT_JOINT_FIELD(layouts::T, F2),              \
                            VELLUMKIT_JOINT_FIELD(layouts::T, F3), VELLUMKIT_JOINT_FIELD(layouts::T, F4)})
// Lists just the three members the table variants share; TableEntryAdded has a fourth and is
// therefore written out in its test case.
#define TABLE(T)                                                                                                       \
    LayoutHash<layouts::T>({VELLUMKIT_JOINT_FIELD(layouts::T, Version), VELLUMKIT_JOINT_FIELD(layouts::T, Draw),       \
                            VELLUMKIT_JOINT_FIELD(layouts::T, Measure)})

// Being constexpr, both references are worked out at compile time, so LayoutHash and the field
// descriptions must stay usable in constant expressions.
constexpr uint64_t kBase = FOUR_FIELDS(Base, A, B, C, D);
constexpr uint64_t kTable = TABLE(Table);

}  // namespace

TEST(ToolkitJoint, LayoutHashChangesWithEveryChangeOfLayoutOnly)
{
    struct Case {
        const char* what;
        uint64_t hash;
        uint64_t reference;
        // Whether hash and reference are expected to be equal; true only for the case that changes
        // nothing but the struct's name.
        bool same;
    };
    const Case cases[] = {
        // The same fields under another struct name: the same layout.
        {"another struct name", FOUR_FIELDS(SameFieldsOtherName, A, B, C, D), kBase, true},
        // One field changed.
        {"signedness of a field", FOUR_FIELDS(OtherSignedness, A, B, C, D), kBase, false},
        {"size of a field", FOUR_FIELDS(NarrowerField, A, B, C, D), kBase, false},
        {"constness behind a pointer", FOUR_FIELDS(WritablePointer, A, B, C, D), kBase, false},
        // The fields in another order.
        {"two fields of one type swapped", FOUR_FIELDS(SameTypesSwapped, B, A, C, D), kBase, false},
        {"two fields of other types swapped", FOUR_FIELDS(OtherTypesSwapped, A, B, D, C), kBase, false},
        // A field more.
        {"a field added",
         LayoutHash<layouts::FieldAdded>(
             {VELLUMKIT_JOINT_FIELD(layouts::FieldAdded, A), VELLUMKIT_JOINT_FIELD(layouts::FieldAdded, B),
              VELLUMKIT_JOINT_FIELD(layouts::FieldAdded, C), VELLUMKIT_JOINT_FIELD(layouts::FieldAdded, D),
              VELLUMKIT_JOINT_FIELD(layouts::FieldAdded, E)}),
         kBase, false},
        // The signature of an entry, or the struct it passes.
        {"a parameter's type", TABLE(TableOtherParameter), kTable, false},
        {"an entry's result", TABLE(TableOtherResult), kTable, false},
        {"the layout of a struct passed by pointer", TABLE(TableOtherStruct), kTable, false},
        {"an entry added",
         LayoutHash<layouts::TableEntryAdded>({VELLUMKIT_JOINT_FIELD(layouts::TableEntryAdded, Version),
                                               VELLUMKIT_JOINT_FIELD(layouts::TableEntryAdded, Draw),
                                               VELLUMKIT_JOINT_FIELD(layouts::TableEntryAdded, Measure),
                                               VELLUMKIT_JOINT_FIELD(layouts::TableEntryAdded, Flush)}),
         kTable, false},
    };
    // Compares the outcome of the comparison with the expected one, so one loop serves equal and
    // unequal cases, and a failure names its case without stopping the rest.
    for (const Case& c : cases)
        EXPECT_EQ(c.hash == c.reference, c.same) << c.what;
}

TEST(ToolkitJoint, ADescriptionMustListEveryFieldInOrderOfAStructWithoutPadding)
{
    using joint::DescribesAll;
    using layouts::FieldAdded;
    using layouts::WithPadding;
    struct Case {
        const char* what;
        bool describesAll;
        bool expected;
    };
    // FieldAdded takes 32 bytes. Leaving out B opens a gap at bytes 4 to 7, just where alignment
    // of the double could have put padding; leaving out E covers only 24 bytes; B before A starts
    // at offset 4. The struct with padding is refused even though both its fields are listed.
    const Case cases[] = {
        {"all fields in order",
         DescribesAll<FieldAdded>({VELLUMKIT_JOINT_FIELD(FieldAdded, A), VELLUMKIT_JOINT_FIELD(FieldAdded, B),
                                   VELLUMKIT_JOINT_FIELD(FieldAdded, C), VELLUMKIT_JOINT_FIELD(FieldAdded, D),
                                   VELLUMKIT_JOINT_FIELD(FieldAdded, E)}),
         true},
        {"one left out where padding could be",
         DescribesAll<FieldAdded>({VELLUMKIT_JOINT_FIELD(FieldAdded, A), VELLUMKIT_JOINT_FIELD(FieldAdded, C),
                                   VELLUMKIT_JOINT_FIELD(FieldAdded, D), VELLUMKIT_JOINT_FIELD(FieldAdded, E)}),
         false},
        {"the last one left out",
         DescribesAll<FieldAdded>({VELLUMKIT_JOINT_FIELD(FieldAdded, A), VELLUMKIT_JOINT_FIELD(FieldAdded, B),
                                   VELLUMKIT_JOINT_FIELD(FieldAdded, C), VELLUMKIT_JOINT_FIELD(FieldAdded, D)}),
         false},
        {"two out of order",
         DescribesAll<FieldAdded>({VELLUMKIT_JOINT_FIELD(FieldAdded, B), VELLUMKIT_JOINT_FIELD(FieldAdded, A),
                                   VELLUMKIT_JOINT_FIELD(FieldAdded, C), VELLUMKIT_JOINT_FIELD(FieldAdded, D),
                                   VELLUMKIT_JOINT_FIELD(FieldAdded, E)}),
         false},
        {"every field of a struct with padding",
         DescribesAll<WithPadding>({VELLUMKIT_JOINT_FIELD(WithPadding, A), VELLUMKIT_JOINT_FIELD(WithPadding, C)}),
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.describesAll, c.expected) << c.what;
}

TEST(ToolkitJoint, TheVersionIsTheHashOfTheTable)
{
    // Pins the number of entries, so adding one to the table or removing one fails here until this
    // number is changed too.
    EXPECT_EQ(joint::kEntryCount, 10u);
    EXPECT_NE(joint::kJointVersion, joint::ShapeOf<VellumkitToolkit>());
    // The toolkit library built with this tree carries it and is taken.
    EXPECT_NE(detail::OpenToolkit(), nullptr);
}

namespace {

// What is written to standard error (the file descriptor) while one lives.
class CapturedStderr {
public:
    CapturedStderr() : m_file(std::tmpfile()), m_saved(dup(2))
    {
        // Text still buffered belongs to the old destination and must leave before the descriptor
        // is switched.
        std::fflush(stderr);
        // Redirecting descriptor 2 itself also catches output that bypasses the stdio stream.
        dup2(fileno(m_file), 2);
    }
    ~CapturedStderr()
    {
        // Descriptor 2 must be back in place before the file closes; after Take this does nothing.
        Restore();
        std::fclose(m_file);
    }
    // Everything written so far; ends the capture.
    std::string Take()
    {
        // Restoring first also flushes what stderr still buffers into the file, so the reading
        // below misses nothing.
        Restore();
        std::string text;
        // The duplicated descriptor shares its position with the file, which the writes have left
        // at the end.
        std::rewind(m_file);
        // An int keeps EOF apart from a byte of value 0xFF.
        for (int c; (c = std::fgetc(m_file)) != EOF;)
            text.push_back(char(c));
        return text;
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        // Must come before the switch back, or the last captured text would go to the real
        // standard error.
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }
    std::FILE* m_file;
    // A duplicate of the original descriptor 2, or -1 once it has been put back; that makes
    // Restore harmless to repeat.
    int m_saved;
};

// The toolkit library at Path while one lives, the usual one again after.
struct ToolkitOpenedAt {
    // Not a stack: the destructor goes back to the usual library, not to whichever was open
    // before, so these are not meant to be nested.
    explicit ToolkitOpenedAt(const char* path) { detail::ReopenToolkit(path); }
    ~ToolkitOpenedAt() { detail::ReopenToolkit(nullptr); }
};

// Every call of the layer that needs the toolkit, on a white 24 x 24 image; nonzero when it
// succeeded.
struct ToolkitCall {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; all they need comes in
    // as arguments. Only StretchBlt uses the source.
    int32_t (*draw)(hDC dc, hDC source);
};

// Takes over the object: it is selected for the one call, then deselected and deleted. The order
// matters, as an object should not be deleted while a context has it selected.
int32_t WithObject(hDC dc, HGDIOBJ object, int32_t (*draw)(hDC))
{
    const HGDIOBJ previous = SelectObject(dc, object);
    const int32_t result = draw(dc);
    SelectObject(dc, previous);
    DeleteObject(object);
    return result;
}

// The caller owns the new brush: WithObject deletes it for the polygon, the FillRect case does so
// itself.
HBRUSH Hatched()
{
    const LOGBRUSH brush{BS_HATCHED, 0x0000FF, HS_CROSS};
    return CreateBrushIndirect(&brush);
}

// A triangle inside the 24 x 24 image. The calls pass its count as a literal 3, which has to
// change with it.
constexpr POINTAPI kPoints[] = {{2, 2}, {20, 4}, {12, 20}};

const ToolkitCall kToolkitCalls[] = {
    {"TextOutA", [](hDC dc, hDC) { return TextOutA(dc, 1, 1, "Wq", 2); }},
    {"Polyline with a wide pen",
     [](hDC dc, hDC) {
         return WithObject(dc, CreatePen(PS_SOLID, 3, 0), [](hDC d) { return Polyline(d, kPoints, 3); });
     }},
    {"LineTo with a dashed pen",
     [](hDC dc, hDC) { return WithObject(dc, CreatePen(PS_DASH, 1, 0), [](hDC d) { return LineTo(d, 20, 20); }); }},
    {"Polygon with a hatched brush and no pen",
     [](hDC dc, hDC) {
         // Without an outline the polygon depends on its patterned fill alone. The null pen is a
         // stock object and is only deselected afterwards, not deleted.
         const HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
         const int32_t result = WithObject(dc, Hatched(), [](hDC d) { return Polygon(d, kPoints, 3); });
         SelectObject(dc, pen);
         return result;
     }},
    {"FillRect with a hatched brush",
     [](hDC dc, hDC) {
         const RECT area{0, 0, 24, 24};
         const HBRUSH brush = Hatched();
         // FillRect is handed its brush directly, so nothing is selected and WithObject is not
         // needed.
         const int32_t result = FillRect(dc, &area, brush);
         DeleteObject(brush);
         return result;
     }},
    {"Ellipse", [](hDC dc, hDC) { return Ellipse(dc, 2, 2, 22, 18); }},
    {"RoundRect", [](hDC dc, hDC) { return RoundRect(dc, 2, 2, 22, 18, 6, 6); }},
    {"Arc", [](hDC dc, hDC) { return Arc(dc, 2, 2, 22, 22, 22, 12, 2, 12); }},
    {"Chord", [](hDC dc, hDC) { return Chord(dc, 2, 2, 22, 22, 22, 12, 2, 12); }},
    {"Pie", [](hDC dc, hDC) { return Pie(dc, 2, 2, 22, 22, 22, 12, 2, 12); }},
    {"StretchBlt", [](hDC dc, hDC source) { return StretchBlt(dc, 0, 0, 24, 24, source, 0, 0, 4, 4, SRCCOPY); }},
};

}  // namespace

// The same table of calls runs twice, first with the usual library to show that the calls can
// succeed, then with the stale one, so that a zero in the second round can be put down to the
// refusal.
TEST(ToolkitJoint, AToolkitOfAnotherVersionIsRefusedWithOneMessageAndItsCallsFail)
{
    MemoryContext image(24, 24, 0xFFFFFF);
    // Black against the white image, so that a scaled copy that did go through would show in the
    // pixels.
    MemoryContext source(4, 4, 0x000000);
    {
        // The calls succeed with the usual toolkit.
        const ToolkitOpenedAt usual(nullptr);
        for (const ToolkitCall& call : kToolkitCalls)
            EXPECT_NE(call.draw(image.dc, source.dc), 0) << call.name;
    }
    const std::vector<uint32_t> white(24 * 24, 0xFFFFFF);
    // The first round has drawn on the image; it has to be white again before the second round
    // compares it.
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 24; ++x)
            SetPixel(image.dc, x, y, 0xFFFFFF);

    // Starts before the stale library is opened, so that the refusal's message is caught whenever
    // it is written.
    CapturedStderr captured;
    std::string message;
    {
        const ToolkitOpenedAt stale(VELLUMKIT_STALE_TOOLKIT);
        EXPECT_EQ(detail::OpenToolkit(), nullptr);
        // Each call fails as a bad call does and draws nothing (the stale library's
        // functions would end the process).
        for (const ToolkitCall& call : kToolkitCalls) {
            EXPECT_EQ(call.draw(image.dc, source.dc), 0) << call.name;
            // Checked after each call rather than once at the end, so that a stray drawing is
            // blamed on the call that made it.
            EXPECT_EQ(image.Pixels(), white) << call.name;
        }
        // No picture is read without it; the screen is taken as 96 dots per inch.
        const LoadedPicture picture = LoadPicture("/nonexistent/picture.png");
        EXPECT_EQ(picture.Bitmap, 0);
        EXPECT_EQ(picture.Error, PICTURE_INVALID);
        // An inch has 1440 twips, and 1440 / 96 = 15.
        EXPECT_EQ(ScreenTwipsPerPixelX(), 15.0f);
        // Taken while the stale library is still the chosen one, so nothing written on going back
        // to the usual one gets in.
        message = captured.Take();
    }
    // Comparing the whole text also proves that the message appears once, although eleven drawing
    // calls, the picture and the screen query all ran into the refusal. A change of its wording
    // has to be made here too.
    EXPECT_EQ(message, std::string("vellumkit: ") + VELLUMKIT_STALE_TOOLKIT +
                           " was built for another version of the library and is not used; text, wide and styled "
                           "lines, patterned fills, round shapes, scaled copies and pictures are not drawn\n");

    // The usual toolkit is taken again and draws.
    EXPECT_NE(detail::OpenToolkit(), nullptr);
    EXPECT_EQ(TextOutA(image.dc, 1, 1, "Wq", 2), 1);
    // The image was still white after the refused calls, so any difference comes from this text.
    EXPECT_NE(image.Pixels(), white);
}

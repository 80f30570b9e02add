/*
 * Pins down the byte format of primitives, strings and counts by comparing stored bytes with
 * streams spelled out by hand, then loading them again. Strings are tested in two parameterised
 * suites: lengths around each change of prefix form, written and read back, and prefix forms that
 * are only read. In both, a marker byte after the string shows whether reading and skipping stop
 * at the same place. Loading has to follow the order of storing, since the primitive values carry
 * no tags.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "document/archive/Archive.h"
#include "document/archive/ArchiveTestSupport.h"

namespace {

// Every primitive through the symmetric form, so one function serves both directions.
struct Primitives {
    // The order of the fields matters: the test fills this struct by position, and `Io` passes the
    // fields on in the same order.
    uint8_t byte = 0;
    uint16_t word = 0;
    int16_t signedWord = 0;
    bool flag = false;
    int32_t integer = 0;
    uint32_t unsignedInteger = 0;
    float single = 0;
    double real = 0;
    ArchiveRect rect;
    ArchivePoint point;
    char raw[3] = {};

    // The order of these calls is the order of the bytes in the stream. Moving one changes the
    // format for both directions at once, so a round trip alone would still pass; the handwritten
    // bytes in the test catch it.
    void Io(Archive& ar) {
        ar.Io(byte);
        ar.Io(word);
        ar.Io(signedWord);
        ar.Io(flag);
        ar.Io(integer);
        ar.Io(unsignedInteger);
        ar.Io(single);
        ar.Io(real);
        ar.Io(rect);
        ar.Io(point);
        // No length is stored for a raw block, so both directions must pass the same size, here 3.
        ar.IoRaw(raw, sizeof(raw));
    }
};

TEST(ArchiveEncoding, PrimitivesAreLittleEndianWithoutPadding) {
    // The leading single byte puts the fields after it at odd offsets, so alignment padding would
    // show up. The negative values check two's complement: -2 becomes 0xFFFE in 16 bits, -3
    // becomes 0xFFFFFFFD in 32.
    Primitives out{0xAB, 0x1234, -2, true, -3, 0xCAFEF00D, 1.0f, -2.0, {1, 2, 3, -4}, {5, -6}, {'x', 'y', 'z'}};
    const Bytes bytes = StoreToMemory([&](Archive& ar) { out.Io(ar); });

    // The flag takes a whole word, and the rectangle and the point are plain runs of four and two
    // 32-bit integers. 1.0f is 0x3F800000 and -2.0 is 0xC000000000000000 in IEEE form. The stream
    // comes to 54 bytes.
    const Bytes expected = StreamBytes()
                               .Byte(0xAB)
                               .Word(0x1234)
                               .Word(0xFFFE)
                               .Word(1)
                               .Dword(0xFFFFFFFD)
                               .Dword(0xCAFEF00D)
                               .Dword(0x3F800000)
                               .Qword(0xC000000000000000)
                               .Dword(1).Dword(2).Dword(3).Dword(0xFFFFFFFC)
                               .Dword(5).Dword(0xFFFFFFFA)
                               .Chars("xyz")
                               .bytes();
    EXPECT_EQ(bytes, expected);

    // Starts from zeros, so a field that loading leaves untouched differs from its counterpart in
    // `out`.
    Primitives in;
    Archive ar = Archive::OpenForLoading(bytes);
    in.Io(ar);
    EXPECT_EQ(in.byte, out.byte);
    EXPECT_EQ(in.word, out.word);
    EXPECT_EQ(in.signedWord, out.signedWord);
    EXPECT_EQ(in.flag, out.flag);
    EXPECT_EQ(in.integer, out.integer);
    EXPECT_EQ(in.unsignedInteger, out.unsignedInteger);
    EXPECT_EQ(in.single, out.single);
    EXPECT_EQ(in.real, out.real);
    EXPECT_EQ(in.rect, out.rect);
    EXPECT_EQ(in.point, out.point);
    // `raw` has no terminating zero, so the length must be given.
    EXPECT_EQ(std::string(in.raw, 3), "xyz");
    EXPECT_EQ(ar.BytesRemaining(), 0u);
}

TEST(ArchiveEncoding, AnyNonzeroFlagWordReadsTrue) {
    // 0x0200 is stored as the bytes 00 02. A reader that looked only at the first byte would take
    // it for false.
    const Bytes bytes = StreamBytes().Word(0x0200).Word(0).bytes();
    Archive ar = Archive::OpenForLoading(bytes);
    EXPECT_TRUE(ar.ReadFlag());
    EXPECT_FALSE(ar.ReadFlag());
}

TEST(ArchiveEncoding, EmptyBlocksNeedNoStorage) {
    // A null pointer is allowed when the size is 0, as an empty vector's data() may be null.
    const Bytes bytes = StoreToMemory([](Archive& ar) { ar.WriteRaw(nullptr, 0); });
    EXPECT_TRUE(bytes.empty());
    Archive ar = Archive::OpenForLoading(bytes);
    // The stream holds nothing, yet reading zero bytes must succeed rather than report its end.
    EXPECT_TRUE(ar.ReadBlock(0).empty());
}

// A text length and the exact bytes that must stand before the text when it is stored.
struct LengthForm {
    size_t length;
    Bytes prefix;
};

class ArchiveStringLength : public testing::TestWithParam<LengthForm> {};

TEST_P(ArchiveStringLength, WriterUsesShortestFormAndReadsItBack) {
    std::string text(GetParam().length, 'q');
    const Bytes bytes = StoreToMemory([&](Archive& ar) {
        ar.WriteString(text);
        // The marker differs from the 'q' of the text, so a reader that stops a byte early or late
        // returns something else or runs out of data.
        ar.WriteByte(0x5A);
    });
    const Bytes& prefix = GetParam().prefix;
    // Has to be an ASSERT: with fewer bytes than the prefix holds, the iterator range below would
    // run past the end.
    ASSERT_EQ(bytes.size(), prefix.size() + text.size() + 1);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(prefix.size())), prefix);

    Archive ar = Archive::OpenForLoading(bytes);
    EXPECT_EQ(ar.ReadString(), text);
    EXPECT_EQ(ar.ReadByte(), 0x5A);
    // A second archive starts again at the first byte, so skipping is tested on its own.
    Archive skipped = Archive::OpenForLoading(bytes);
    skipped.SkipString();
    EXPECT_EQ(skipped.ReadByte(), 0x5A);
}

// The lengths sit on both sides of each change of form. Up to 254 one byte is enough; 255 needs
// 0xFF and a word. The word form ends at 0xFFFD, because a word of 0xFFFE announces UTF-16 text
// and 0xFFFF a 32-bit length. So 0xFFFE is stored as FF, FF FF, FE FF 00 00.
INSTANTIATE_TEST_SUITE_P(
    Forms, ArchiveStringLength,
    testing::Values(LengthForm{0, {0x00}}, LengthForm{254, {0xFE}}, LengthForm{255, {0xFF, 0xFF, 0x00}},
                    LengthForm{0xFFFD, {0xFF, 0xFD, 0xFF}},
                    LengthForm{0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
                    LengthForm{0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}}));

// `what` becomes the test's name, `stream` is the string with its prefix but without the marker,
// and `expected` is the text after conversion.
struct ForeignString {
    const char* what;
    Bytes stream;
    std::string expected;
};

class ArchiveForeignString : public testing::TestWithParam<ForeignString> {};

// Forms other writers produce; the reader, and a skip, must land exactly after the string.
TEST_P(ArchiveForeignString, IsReadAndConverted) {
    Bytes stream = GetParam().stream;
    stream.push_back(0x5A);
    Archive ar = Archive::OpenForLoading(stream);
    EXPECT_EQ(ar.ReadString(), GetParam().expected);
    EXPECT_EQ(ar.ReadByte(), 0x5A);
    Archive skipped = Archive::OpenForLoading(stream);
    skipped.SkipString();
    EXPECT_EQ(skipped.ReadByte(), 0x5A);
}

// In the UTF-16 cases FF, FE FF comes first and a length in the usual forms follows, counting
// 16-bit units: length 4 covers 8 bytes. Characters become single bytes as in Windows-1252 (0x20AC
// to 0x80, 0x153 to 0x9C), others become '?', and a surrogate pair gives one '?', not two. A zero
// ends the text but not the reading: in "ab\0cd" all five bytes are consumed.
INSTANTIATE_TEST_SUITE_P(
    Forms, ArchiveForeignString,
    testing::Values(
        ForeignString{"64-bit length",
                      StreamBytes().Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFFF).Qword(3).Chars("abc").bytes(), "abc"},
        ForeignString{"32-bit length", StreamBytes().Byte(0xFF).Word(0xFFFF).Dword(2).Chars("hi").bytes(), "hi"},
        ForeignString{"cut at zero byte", StreamBytes().Byte(5).Chars(std::string_view("ab\0cd", 5)).bytes(), "ab"},
        // 'A', euro sign, e acute, Cyrillic Zhe (not in the code page).
        ForeignString{"UTF-16 byte length",
                      StreamBytes().Byte(0xFF).Word(0xFFFE).Byte(4).Word(0x41).Word(0x20AC).Word(0xE9).Word(0x416).bytes(),
                      "A\x80\xE9?"},
        ForeignString{"UTF-16 word length",
                      StreamBytes().Byte(0xFF).Word(0xFFFE).Byte(0xFF).Word(2).Word(0x41).Word(0x42).bytes(), "AB"},
        ForeignString{"UTF-16 32-bit length",
                      StreamBytes().Byte(0xFF).Word(0xFFFE).Byte(0xFF).Word(0xFFFF).Dword(1).Word(0x153).bytes(),
                      "\x9C"},
        ForeignString{"UTF-16 surrogate pair",
                      StreamBytes().Byte(0xFF).Word(0xFFFE).Byte(3).Word(0xD83D).Word(0xDE00).Word(0x21).bytes(), "?!"},
        ForeignString{"UTF-16 cut at zero",
                      StreamBytes().Byte(0xFF).Word(0xFFFE).Byte(3).Word(0x41).Word(0).Word(0x42).bytes(), "A"}),
    [](const testing::TestParamInfo<ForeignString>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique: "64-bit length" becomes "64_bit_length".
        std::string name = info.param.what;
        for (char& c : name) {
            // Without the cast, a negative char would be undefined behaviour in isalnum.
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

TEST(ArchiveEncoding, CountOf70000UsesThe32BitForm) {
    std::vector<std::string> strings(70000, "s");
    // A different last element shows that the reader got to the end of the list with its position
    // intact.
    strings.back() = "last";
    const Bytes bytes = StoreToMemory([&](Archive& ar) { ar.Io(strings); });
    // 70000 is 0x00011170, so after the marker word FF FF come the bytes 70 11 01 00.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}));

    Archive ar = Archive::OpenForLoading(bytes);
    std::vector<std::string> read;
    ar.Io(read);
    EXPECT_EQ(read, strings);
}

// Counts have no UTF-16 marker, so unlike a string length 0xFFFE still fits the word form. 0xFFFF
// is the marker itself and is the first count to need the 32 bits after it.
TEST(ArchiveEncoding, CountsBelow0xFFFFUseTheWordForm) {
    const Bytes bytes = StoreToMemory([](Archive& ar) {
        ar.WriteCount(0xFFFE);
        ar.WriteCount(0xFFFF);
    });
    EXPECT_EQ(bytes, (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
}

}  // namespace

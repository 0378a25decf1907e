/*
 * Tests ByteWriter and ByteReader, the little-endian binary format under the contacts file. Texts
 * carry a length prefix and XOR-masked bytes. Numbers are clamped to their field width. Dates,
 * colours and a magic-plus-version header have their own methods. The reader consumes exactly what
 * the writer produced, and once a read fails, every later read on the same reader fails too,
 * without allocating past the input.
 */
#include <gtest/gtest.h>

#include "core/io/Kodovani.h"
#include "support/TestSupport.h"

// Text8 writes a one-byte length, then each byte XORed with kMaskaTextu. The reader removes the
// mask and must end exactly at the buffer's end.
TEST(Kodovani, Text8IsLengthThenMaskedBytes) {
    ByteWriter w;
    w.Text8(TNString("Rock"));
    const std::string& d = w.Data();
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(uint8_t(d[0]), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(uint8_t(d[1 + i]), uint8_t("Rock"[i] ^ kMaskaTextu));
    ByteReader r(d);
    TNString t;
    ASSERT_TRUE(r.Text8(t));
    EXPECT_EQ(t.View(), "Rock");
    EXPECT_TRUE(r.NaKonci());

    // An empty Text16 is just its two-byte zero length.
    ByteWriter prazdny;
    prazdny.Text16(TNString());
    EXPECT_EQ(prazdny.Data(), std::string(2, '\0'));
}

// Values that fit the field keep their bit pattern, so 4294967295 in four bytes reads back as
// int32 -1. Values outside an unsigned one- or two-byte field clamp to its range: 65536 gives
// 65535, 300 gives 255, and -5 or -1 give 0.
TEST(Kodovani, NumbersKeepTheirPatternOrClampToTheField) {
    struct Case {
        int64_t value;
        int width;
        int32_t readBack;
    } cases[] = {
        {-1, 4, -1},   {65535, 2, 65535}, {65536, 2, 65535},           {-5, 2, 0},
        {300, 1, 255}, {-1, 1, 0},        {0x12345678, 4, 0x12345678}, {4294967295LL, 4, -1},
    };
    for (const auto& c : cases) {
        ByteWriter w;
        w.Cislo(c.value, c.width);
        // The writer always emits exactly the field width, whatever the value.
        ASSERT_EQ(w.Velikost(), size_t(c.width));
        ByteReader r(w.Data());
        int32_t v = 0;
        ASSERT_TRUE(r.Cislo(c.width, v));
        EXPECT_EQ(v, c.readBack) << c.value << " in " << c.width;
    }
    ByteWriter w;
    // Num32 writes the lowest byte first.
    w.Num32(0x04030201);
    EXPECT_EQ(w.Data(), std::string("\x01\x02\x03\x04", 4)); // little-endian
}

// The writer keeps room beyond what it has written: what it hands out is exactly the bytes written,
// however its reads and writes interleave and however often it grows.
TEST(Kodovani, WriterHandsOutExactlyTheBytesWritten) {
    ByteWriter w;
    std::string ocekavano;
    for (int kolo = 0; kolo < 3; ++kolo) {
        for (int i = 0; i < 3000; ++i) {
            w.Num16(i);
            w.Flag(i % 2 != 0);
            w.Text8(TNString(std::string(size_t(i % 20), 'a')));
            // Expected bytes for one iteration: Num16 low byte then high byte, Flag as 0 or 1,
            // then the Text8 length and the masked 'a's.
            ocekavano += std::string{char(i & 0xFF), char(i >> 8), char(i % 2)};
            ocekavano += char(i % 20);
            ocekavano += std::string(size_t(i % 20), char('a' ^ kMaskaTextu));
            // Checks the whole buffer every thousand iterations, so a growth step that loses or
            // adds bytes is caught near where it happens.
            if (i % 1000 == 0) ASSERT_EQ(w.Data(), ocekavano) << kolo << " / " << i;
        }
        ASSERT_EQ(w.Velikost(), ocekavano.size());
        // In the second round Vezmi hands out everything and leaves the writer empty, so the third
        // round starts from zero bytes.
        if (kolo == 1) {
            EXPECT_EQ(w.Vezmi(), ocekavano);
            EXPECT_EQ(w.Velikost(), 0u);
            EXPECT_EQ(w.Data(), "");
            ocekavano.clear();
        }
    }
    // A copy must hold the same written bytes and none of the spare room.
    const ByteWriter kopie = w;
    EXPECT_EQ(kopie.Data(), ocekavano);
}

// 300 characters do not fit a one-byte length: the text is cut to 255, and the reader stops
// exactly at the end.
TEST(Kodovani, LongTextsAreCutToTheirField) {
    ByteWriter w;
    w.Text8(TNString(std::string(300, 'x')));
    ByteReader r(w.Data());
    TNString t;
    ASSERT_TRUE(r.Text8(t));
    EXPECT_EQ(t.Delka(), 255);
    EXPECT_TRUE(r.NaKonci());
}

// Datum stores only the date in four bytes. Reading it into a target keeps the target's own time,
// here 9:15.
TEST(Kodovani, DateKeepsTheTimeOfTheTarget) {
    TNDatumCas d;
    d.Nastav(24, 12, 2008, 14, 30, 0);
    ByteWriter w;
    w.Datum(d);
    EXPECT_EQ(w.Velikost(), 4u);
    TNDatumCas cil;
    cil.Nastav(1, 1, 1999, 9, 15, 7);
    ByteReader r(w.Data());
    ASSERT_TRUE(r.Datum(cil));
    EXPECT_EQ(cil.Den, 24);
    EXPECT_EQ(cil.Rok, 2008);
    EXPECT_EQ(cil.Hodina, 9);
    EXPECT_EQ(cil.Minuta, 15);

    // DatumCas followed by Barva takes ten bytes in all, and both read back unchanged.
    ByteWriter dc;
    dc.DatumCas(d);
    dc.Barva(TNBarva{1, 2, 255});
    EXPECT_EQ(dc.Velikost(), 10u);
    TNDatumCas zpet;
    TNBarva b;
    ByteReader r2(dc.Data());
    ASSERT_TRUE(r2.DatumCas(zpet) && r2.Barva(b));
    EXPECT_EQ(Porovnej(zpet, d), 0);
    EXPECT_EQ(b, (TNBarva{1, 2, 255}));
}

// Hlavicka writes the magic and two version numbers. Reading returns the first version and fills
// the second only when a pointer is given.
TEST(Kodovani, Header) {
    ByteWriter w;
    w.Hlavicka("TarqContacts", 3, 4);
    uint16_t druhe = 0;
    ByteReader r(w.Data());
    EXPECT_EQ(r.Hlavicka("TarqContacts", &druhe), 3);
    EXPECT_EQ(druhe, 4);
    EXPECT_TRUE(r.NaKonci());

    // The reader returns 0 for a wrong magic, so a stored version of 0 cannot be told apart from a
    // mismatch.
    struct Case {
        std::string magicWritten;
        uint16_t version;
        uint16_t expected;
    } cases[] = {
        {"TarqContacts", 0, 0}, // version 0 looks like a wrong magic
        {"TarqContactz", 3, 0}, // one letter differs
        {"TarqContact", 3, 0},  // wrong length
        {"TarqContacts", 2, 2},
    };
    for (const auto& c : cases) {
        ByteWriter h;
        h.Hlavicka(c.magicWritten, c.version);
        ByteReader hr(h.Data());
        EXPECT_EQ(hr.Hlavicka("TarqContacts"), c.expected) << c.magicWritten << " v" << c.version;
    }
    // A header cut to five bytes also reads as 0.
    ByteReader cut(std::string_view(w.Data()).substr(0, 5));
    EXPECT_EQ(cut.Hlavicka("TarqContacts"), 0);
}

// The four-byte length prefix claims far more than the six bytes after it. The read fails, leaves
// the old text in place and marks the reader failed.
TEST(Kodovani, ReadsNeverPassTheEndNorAllocateBeyondIt) {
    // A text claiming 2 GB in a 10-byte buffer fails before allocating.
    const std::string huge = std::string("\xff\xff\xff\x7f", 4) + "abcdef";
    ByteReader r(huge);
    TNString t("keep");
    EXPECT_FALSE(r.Text32(t));
    EXPECT_EQ(t.View(), "keep");
    EXPECT_FALSE(r.Ok());
    int32_t v;
    EXPECT_FALSE(r.Num8(v)); // failure is sticky

    // The count says 3 but only one identifier follows. IdList fails and leaves the output vector
    // as it was.
    const std::string kratke("\x03\x00\x00\x00\x01\x00\x00\x00", 8);
    ByteReader ids(kratke);
    std::vector<int32_t> out{7};
    EXPECT_FALSE(ids.IdList(out));
    EXPECT_EQ(out, std::vector<int32_t>{7});

    // A negative count read by Pocet is rejected.
    const std::string minus("\xff\xff\xff\xff", 4);
    ByteReader neg(minus);
    int32_t n;
    EXPECT_FALSE(neg.Pocet(n, 1));

    // Count 2, then the identifiers 5 and -1: a well-formed list replaces the vector's old
    // contents.
    const std::string dve("\x02\x00\x00\x00\x05\x00\x00\x00\xff\xff\xff\xff", 12);
    ByteReader ok(dve);
    ASSERT_TRUE(ok.IdList(out));
    EXPECT_EQ(out, (std::vector<int32_t>{5, -1}));
}

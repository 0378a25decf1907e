/*
 * Tests conversion between single-byte code page 1250 text and UTF-8 in both directions, including
 * the flag that reports whether the conversion was exact.
 */
#include <gtest/gtest.h>

#include "core/text/Cp1250.h"

TEST(Cp1250, EveryByteRoundTripsThroughUtf8) {
    std::string vse;
    for (int b = 0; b < 256; ++b)
        vse.push_back(char(b));
    // Starts false so the test can see the conversion set it to true for a lossless round trip.
    bool presne = false;
    EXPECT_EQ(ZUtf8(DoUtf8(vse), &presne), vse);
    EXPECT_TRUE(presne);
}

TEST(Cp1250, CzechLettersAndUnmappableCharacters) {
    EXPECT_EQ(ZUtf8("Žluťoučký kůň"), "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2");
    EXPECT_EQ(DoUtf8("\x8A\x9A\x80"), "Šš€");
    bool presne = true;
    EXPECT_EQ(ZUtf8("日本 ok", &presne), "?? ok");
    EXPECT_FALSE(presne);
    // An incomplete UTF-8 sequence becomes one "?" rather than being dropped.
    EXPECT_EQ(ZUtf8("\xC5"), "?"); // a cut UTF-8 sequence
    EXPECT_TRUE(Cp1250Obsahuje(U'ř'));
    EXPECT_FALSE(Cp1250Obsahuje(U'ß' + 1));
}

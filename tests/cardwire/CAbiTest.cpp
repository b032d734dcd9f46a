// Runs the plain C caller (CAbi.c).
#include <gtest/gtest.h>

#include <cstddef>

extern "C" int cardwire_c_road(char* message, size_t capacity);

TEST(CardwireCAbi, ConsoleRoadFromC) {
    char message[256] = "";
    EXPECT_EQ(cardwire_c_road(message, sizeof message), 0) << message;
}

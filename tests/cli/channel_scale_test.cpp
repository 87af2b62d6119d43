#include <gtest/gtest.h>

#include <cmath>

#include "renderer/imagefiles/channel_scale.h"

namespace {

using vellora_render::fileFromHost16;
using vellora_render::hostFromFile16;

TEST(ChannelScale, FileToHostRoundsToNearestOverEveryValue) {
    for (long v = 0; v <= 65535; ++v)
        ASSERT_EQ(hostFromFile16(static_cast<A_u_short>(v)), std::lround(v * 32768.0 / 65535.0)) << v;
    EXPECT_EQ(hostFromFile16(65535), 32768);
}

TEST(ChannelScale, HostToFileRoundsToNearestAndComesBack) {
    for (long h = 0; h <= 32768; ++h) {
        const A_u_short file = fileFromHost16(static_cast<A_u_short>(h));
        ASSERT_EQ(file, std::lround(h * 65535.0 / 32768.0)) << h;
        ASSERT_EQ(hostFromFile16(file), h) << "lost on the trip out and back: " << h;
    }
    EXPECT_EQ(fileFromHost16(32768), 65535);
    EXPECT_EQ(fileFromHost16(16384), 32768);  // 32767.5 exactly: halves round up
    // Past the host's white (no world should hold it) still writes white rather than wrapping.
    EXPECT_EQ(fileFromHost16(40000), 65535);
    EXPECT_EQ(fileFromHost16(65535), 65535);
}

}  // namespace

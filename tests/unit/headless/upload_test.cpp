// The stand-in's texture uploads: what the replay tool saves as frames.
#include <gtest/gtest.h>

#include <vector>

#include "headless/headless.hpp"

namespace {

// Only the red value differs between buffers made here, so comparing two of them tells which
// upload is being looked at.
std::vector<Color> pixels(int n, unsigned char r) { return std::vector<Color>(n, Color{r, 2, 3, 4}); }

// Compared channel by channel because raylib's Color is a plain C struct without operator==. The
// size test comes first, so an empty store never matches a filled buffer and b[i] stays in range.
bool same(const std::vector<Color>& a, const std::vector<Color>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b || a[i].a != b[i].a) return false;
    return true;
}

}  // namespace

TEST(HeadlessUpload, TheLastUploadIsThePixelsLastPassedAndOutlivesItsTexture) {
    headless::reset();
    EXPECT_TRUE(headless::last_upload().empty());
    std::vector<Color> first = pixels(6, 1);
    // The image borrows the vector's memory: 3 x 2 at one mipmap level is exactly its 6 pixels.
    // The vector must outlive both loads and keeps ownership, so there is no UnloadImage.
    Image img{first.data(), 3, 2, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    const Texture2D a = LoadTextureFromImage(img);
    const Texture2D b = LoadTextureFromImage(img);
    EXPECT_TRUE(headless::last_upload().empty());  // loading is not an upload

    const std::vector<Color> one = pixels(6, 10), two = pixels(6, 20), three = pixels(6, 30);
    UpdateTexture(a, one.data());
    EXPECT_TRUE(same(headless::last_upload(), one));
    UpdateTexture(b, two.data());
    EXPECT_TRUE(same(headless::last_upload(), two));
    // Going back to the older texture shows that the order of the updates decides, not the order
    // in which the textures were made.
    UpdateTexture(a, three.data());
    EXPECT_TRUE(same(headless::last_upload(), three));
    UnloadTexture(b);
    EXPECT_TRUE(same(headless::last_upload(), three));
    UnloadTexture(a);  // the frame stays readable after shutdown
    EXPECT_TRUE(same(headless::last_upload(), three));
    EXPECT_EQ(headless::upload_count(), 3u);

    headless::reset();
    EXPECT_TRUE(headless::last_upload().empty());
}

TEST(HeadlessUpload, ASinkSeesEveryUploadAndUnkeptUploadsCopyNothing) {
    headless::reset();
    std::vector<Color> first = pixels(6, 1);
    Image img{first.data(), 3, 2, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    const Texture2D tex = LoadTextureFromImage(img);
    std::vector<Color> seen;
    // The lambda holds seen by reference, so the reset further down has to drop the sink before
    // seen goes out of scope.
    headless::set_upload_sink([&](const Color* px, size_t n) { seen.assign(px, px + n); });

    const std::vector<Color> one = pixels(6, 10), two = pixels(6, 20);
    UpdateTexture(tex, one.data());
    EXPECT_TRUE(same(seen, one));
    EXPECT_TRUE(same(headless::last_upload(), one));
    // From here the two paths part: the sink gets red 20 while the stored upload stays at red 10,
    // and the count still rises to 2.
    headless::keep_uploads(false);
    UpdateTexture(tex, two.data());
    EXPECT_TRUE(same(seen, two));
    EXPECT_TRUE(same(headless::last_upload(), one));  // the texture's store was left alone
    EXPECT_EQ(headless::upload_count(), 2u);

    headless::reset();  // no sink and kept uploads again
    const Texture2D again = LoadTextureFromImage(img);
    // Emptied first, so a sink that survived the reset would show up by filling it again.
    seen.clear();
    UpdateTexture(again, two.data());
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(same(headless::last_upload(), two));
    headless::reset();
}

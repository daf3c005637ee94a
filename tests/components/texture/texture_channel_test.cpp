// The texture channel: a PNG becomes a device texture with the file's pixels, made again
// after a device reset, kept by path in a group file (a relative path counting from the
// group file's folder); bad files fail with a message.
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <string>

#include "golden.h"
#include "hux_dx8_texture_channel.h"
#include "runtime/messages.h"
#include "support/staged_engine.h"

namespace {

using kelvane::test::Image;

class TextureChannelTest : public StagedEngineTest {
 protected:
  // A 3 x 2 image with distinct colours and alphas.
  std::string WriteImage() {
    expected = Image{3, 2, {0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0, 0x40D0E0F0, 0xFF000000}};
    return WriteImage("image.png", expected);
  }

  // `image` as a PNG at `relative` in the test folder; its engine path.
  std::string WriteImage(const std::string& relative, const Image& image) {
    std::filesystem::create_directories((folder.path() / relative).parent_path());
    // Written with libpng directly: the golden-image writer keeps no alpha.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_BGRA;
    EXPECT_TRUE(png_image_write_to_file(&png, (folder.path() / relative).c_str(), 0,
                                        image.pixels.data(), 0, nullptr))
        << png.message;
    return folder.engine(relative);
  }

  // The texels of level 0, top row first.
  static std::vector<uint32_t> Texels(IDirect3DTexture8* texture, int width, int height) {
    std::vector<uint32_t> texels;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return texels;
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                    y * locked.Pitch);
      texels.insert(texels.end(), row, row + width);
    }
    texture->UnlockRect(0);
    return texels;
  }

  Image expected;
};

TEST_F(TextureChannelTest, LoadsThePixelsAndMakesThemAgainAfterAReset) {
  auto* texture = Make<Hux_DX8_TextureChannel>(textureChannelGuid);
  ASSERT_NE(texture, nullptr);
  // Registered as a device user by its base, once.
  EXPECT_EQ(device->GetChildFromLinkPosition(0, 0), texture);
  EXPECT_EQ(device->GetChildFromLinkPosition(0, 1), nullptr);
  ASSERT_TRUE(texture->SetTextureFile(WriteImage().c_str()));
  EXPECT_EQ(texture->GetImageWidth(), 3u);
  EXPECT_EQ(texture->GetImageHeight(), 2u);
  IDirect3DTexture8* made = texture->GetTexture();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(texture->GetTexture(), made);  // made once
  EXPECT_EQ(Texels(made, 3, 2), expected.pixels);

  // The default-pool texture must be released for the reset to succeed.
  ASSERT_TRUE(device->ResetDevice());
  IDirect3DTexture8* remade = texture->GetTexture();
  ASSERT_NE(remade, nullptr);
  EXPECT_EQ(Texels(remade, 3, 2), expected.pixels);
  EXPECT_TRUE(device->ResetDevice());
}

TEST_F(TextureChannelTest, BadFilesFailWithAMessage) {
  auto* texture = Make<Hux_DX8_TextureChannel>(textureChannelGuid);
  ASSERT_NE(texture, nullptr);
  ASSERT_TRUE(texture->SetTextureFile(WriteImage().c_str()));
  const std::string png = folder.read("image.png");
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"empty.png", ""},
      {"text.png", "not an image at all"},
      {"cut.png", png.substr(0, png.size() / 2)},
  };
  for (const Case& c : cases) {
    folder.write(c.name, c.content);
    MessageCapture messages;  // the engine's sink replaced the fixture's capture
    EXPECT_FALSE(texture->SetTextureFile(folder.engine(c.name).c_str())) << c.name;
    EXPECT_FALSE(texture->GetHasImage()) << c.name;
    EXPECT_EQ(texture->GetTexture(), nullptr) << c.name;
    EXPECT_FALSE(messages.messages.empty()) << c.name;
  }
  EXPECT_FALSE(texture->SetTextureFile(folder.engine("missing.png").c_str()));
  EXPECT_STREQ(texture->GetTextureFile(), folder.engine("missing.png").c_str());
}

TEST_F(TextureChannelTest, TheFileIsKeptInTheGroupFile) {
  auto* texture = Make<Hux_DX8_TextureChannel>(textureChannelGuid);
  ASSERT_NE(texture, nullptr);
  const std::string path = WriteImage();
  ASSERT_TRUE(texture->SetTextureFile(path.c_str()));
  const std::string file = folder.engine("texture.cgr");
  ASSERT_TRUE(group->SaveChannelGroup(file.c_str()));

  Zyl_ChannelGroup* loaded = engine->LoadChannelGroup(file.c_str(), "Loaded");
  ASSERT_NE(loaded, nullptr);
  auto* copy = FindIn<Hux_DX8_TextureChannel>(loaded);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->GetTextureFile(), path.c_str());
  ASSERT_NE(copy->GetTexture(), nullptr);
  EXPECT_EQ(Texels(copy->GetTexture(), 3, 2), expected.pixels);
}

TEST_F(TextureChannelTest, RelativeFilesCountFromTheGroupFilesFolder) {
  // One colour per place an image can be found; the working folder holds a decoy.
  const uint32_t beside = 0xFF11AA22, below = 0xFF2266EE, shared = 0xFF3344CC, working = 0xFFEE0000;
  WriteImage("project/levels/image.png", Image{1, 1, {beside}});
  WriteImage("project/levels/sub/image.png", Image{1, 1, {below}});
  WriteImage("project/shared/image.png", Image{1, 1, {shared}});
  const std::string decoy = WriteImage("work/image.png", Image{1, 1, {working}});
  const struct {
    std::string stored;
    uint32_t colour;
  } cases[] = {
      {"image.png", beside},
      {".\\image.png", beside},
      {"sub\\image.png", below},
      {"..\\shared\\image.png", shared},
      {"../shared/image.png", shared},
      {decoy, working},  // a full path stays as it is
  };
  struct WorkingFolder {
    explicit WorkingFolder(const std::filesystem::path& path) { std::filesystem::current_path(path); }
    ~WorkingFolder() { std::filesystem::current_path(before); }
    std::filesystem::path before = std::filesystem::current_path();
  } workingFolder(folder.path() / "work");
  // A group without a file of its own reads relative paths from the working folder.
  auto* unsaved = Make<Hux_DX8_TextureChannel>(textureChannelGuid);
  ASSERT_NE(unsaved, nullptr);
  ASSERT_TRUE(unsaved->SetTextureFile("image.png"));
  EXPECT_EQ(Texels(unsaved->GetTexture(), 1, 1), std::vector<uint32_t>{working});
  int n = 0;
  for (const auto& c : cases) {
    const std::string file = folder.engine("project/levels/case" + std::to_string(n++) + ".cgr");
    Zyl_ChannelGroup* saved = engine->CreateNewGroup("Saved", false, 0);
    auto* texture = dynamic_cast<Hux_DX8_TextureChannel*>(
        engine->InitChannelFromType(textureChannelGuid, saved, false));
    ASSERT_NE(texture, nullptr);
    texture->SetTextureFile(c.stored.c_str());
    ASSERT_TRUE(saved->SaveChannelGroup(file.c_str()));

    const std::string pool = "Loaded" + std::to_string(n);
    Zyl_ChannelGroup* loaded = engine->LoadChannelGroup(file.c_str(), pool.c_str());
    ASSERT_NE(loaded, nullptr) << c.stored;
    auto* copy = FindIn<Hux_DX8_TextureChannel>(loaded);
    ASSERT_NE(copy, nullptr);
    // The path is kept as it was given, so the group saves it the same way again.
    EXPECT_EQ(copy->GetTextureFile(), c.stored);
    IDirect3DTexture8* made = copy->GetTexture();
    ASSERT_NE(made, nullptr) << c.stored;
    EXPECT_EQ(Texels(made, 1, 1), std::vector<uint32_t>{c.colour}) << c.stored;
  }
}

}  // namespace

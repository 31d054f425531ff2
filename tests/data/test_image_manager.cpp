#include "API/data/PZODataImageManager.h"

#include "API/core/PZOArray.h"
#include "API/image/PZOImage.h"

#include <gtest/gtest.h>

namespace
{
PZRGBImage* Image(int id, const char* name = "")
{
    auto* image = new PZRGBImage;
    image->SetID(id);
    image->SetName(name);
    return image;
}
}   // namespace

TEST(DataImageManager, IDsAndNamesStayUnique)
{
    PZDataImageManager images;
    PZRGBImage* first = Image(-1);
    EXPECT_EQ(images.AddImage(first), 0);
    EXPECT_EQ(first->GetID(), 0);
    EXPECT_STREQ(~first->GetName(), "ID:0");
    images.AddImage(Image(1, "tex"));
    images.AddImage(Image(3, "tex_2"));
    EXPECT_EQ(images.GetNextFreeID(), 2);
    EXPECT_STREQ(~images.MakeUniqueName("tex"), "tex_3");
    EXPECT_STREQ(~images.MakeUniqueName("other"), "other");

    PZRGBImage* sameName = Image(9, "tex");
    sameName->AddRef();
    EXPECT_EQ(images.AddImage(sameName), -1);
    EXPECT_EQ(sameName->GetRefCount(), 1);
    EXPECT_EQ(images.GetImageByName("tex_2"), images.GetImageByID(3));
    sameName->Release();
}

TEST(DataImageManager, EverySuccessfulChangeCountsOnceAndPositionsFollow)
{
    PZDataImageManager images;
    PZRGBImage* kept = Image(5, "a");
    kept->AddRef();
    int changes = images.GetChangeCount();
    images.AddImage(kept);
    images.AddImage(Image(6, "b"));
    EXPECT_EQ(images.GetChangeCount(), changes + 2);
    EXPECT_EQ(kept->GetManagerIndex(), 0);

    changes = images.GetChangeCount();
    EXPECT_FALSE(images.RemoveImage(-1));
    EXPECT_FALSE(images.RemoveImage(images.GetNumImages()));
    EXPECT_EQ(images.GetChangeCount(), changes);

    EXPECT_TRUE(images.RemoveImage(0));
    EXPECT_EQ(images.GetChangeCount(), changes + 1);
    EXPECT_EQ(kept->GetManagerIndex(), -1);
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(images.GetImageByID(6)->GetManagerIndex(), 0);

    EXPECT_EQ(images.SetImage(0, kept), 1);
    EXPECT_EQ(images.GetChangeCount(), changes + 2);
    EXPECT_EQ(kept->GetRefCount(), 2);
    EXPECT_TRUE(images.SetNumImages(3));
    EXPECT_EQ(images.GetImage(2), nullptr);
    EXPECT_EQ(images.GetChangeCount(), changes + 3);
    EXPECT_TRUE(images.RemoveAllImages());
    EXPECT_EQ(images.GetChangeCount(), changes + 4);
    EXPECT_EQ(images.GetNumImages(), 0);
    EXPECT_EQ(kept->GetRefCount(), 1);
    kept->Release();
}

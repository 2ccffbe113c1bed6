// The fixed picture indexes of the lawsuit tree's image list and its four
// overlays. Other parts of the program set and test these numbers, so they
// never change; the pictures behind them are ours (widgets/treeimagelist).
#pragma once

namespace workspace::TreeImage {

inline constexpr int kNone = -1;
inline constexpr int kRoot = 0;
inline constexpr int kFolder = 1;
inline constexpr int kCourt = 2;
inline constexpr int kQueried = 4;         // queried at least once, no push state
inline constexpr int kExpress = 5;         // selected for the express update
inline constexpr int kSuspended = 7;
inline constexpr int kNeverQueried = 8;    // never queried (or just registered)
inline constexpr int kFolderNews = 10;     // overlay picture: a folder with unseen news
inline constexpr int kCourtNews = 11;      // overlay picture: a court group with unseen news
inline constexpr int kLawsuitNews = 12;    // overlay picture: a lawsuit with unseen news
inline constexpr int kPush3Queried = 13;
inline constexpr int kPush2Queried = 14;
inline constexpr int kPush1Queried = 15;   // push state "1" or "5"
inline constexpr int kPush3Never = 16;
inline constexpr int kPush2Never = 17;
inline constexpr int kPush1Never = 18;
inline constexpr int kErrorMark = 20;      // overlay picture: a seen lawsuit whose update failed
inline constexpr int kClientActive = 21;
inline constexpr int kClientInactive = 22;
inline constexpr int kCount = 23;

}  // namespace workspace::TreeImage

namespace workspace::TreeOverlay {

inline constexpr int kNone = -1;
inline constexpr int kLawsuitNews = 0;  // drawn with picture 12
inline constexpr int kCourtNews = 1;    // picture 11
inline constexpr int kFolderNews = 2;   // picture 10
inline constexpr int kError = 3;        // picture 20

// The picture each overlay is drawn with.
constexpr int image(int overlay)
{
  switch (overlay) {
  case kLawsuitNews: return TreeImage::kLawsuitNews;
  case kCourtNews: return TreeImage::kCourtNews;
  case kFolderNews: return TreeImage::kFolderNews;
  case kError: return TreeImage::kErrorMark;
  default: return TreeImage::kNone;
  }
}

// Overlays 0 to 2: unseen news here or below.
constexpr bool isNews(int overlay) { return overlay >= kLawsuitNews && overlay <= kFolderNews; }

}  // namespace workspace::TreeOverlay

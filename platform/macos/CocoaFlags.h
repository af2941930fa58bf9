#pragma once

// The AppKit option bits that the native full-screen calls pass, under AppKit's names, so
// that the plain C++ side says which it means. Cocoa.mm hands them to AppKit unchanged,
// and checks each against AppKit's own enumerator with a static_assert.

namespace platform::macos {

// NSWindowCollectionBehavior<Name>: collection<Name>.
inline constexpr unsigned long collectionManaged = 1ul << 2;
inline constexpr unsigned long collectionParticipatesInCycle = 1ul << 5;
inline constexpr unsigned long collectionFullScreenPrimary = 1ul << 7;
inline constexpr unsigned long collectionFullScreenDisallowsTiling = 1ul << 12;

// NSApplicationPresentation<Name>: presentation<Name>.
inline constexpr unsigned long presentationHideDock = 1ul << 1;
inline constexpr unsigned long presentationHideMenuBar = 1ul << 3;
inline constexpr unsigned long presentationDisableHideApplication = 1ul << 8;
inline constexpr unsigned long presentationDisableCursorLocationAssistance = 1ul << 12;

// NSWindowStyleMask<Name>: style<Name>.
inline constexpr unsigned long styleFullSizeContentView = 1ul << 15;

// NSWindowOcclusionState<Name>: occlusion<Name>.
inline constexpr unsigned long occlusionVisible = 1ul << 1;

// What the game asks for, built from the bits above.

// An ordinary window that the system may move into a full-screen space of its own.
inline constexpr unsigned long fullScreenCollection =
    collectionManaged | collectionParticipatesInCycle | collectionFullScreenPrimary |
    collectionFullScreenDisallowsTiling;
// In windowed mode the system offers no full screen for the window.
inline constexpr unsigned long windowedCollection =
    collectionManaged | collectionParticipatesInCycle;
// Once in full screen: fullScreenCollection without the full-screen-primary bit. The player
// can still leave full screen (the window's button, a key combination); the core then asks
// for fullScreenCollection again and toggles full screen about a second later.
inline constexpr unsigned long presentedCollection =
    collectionManaged | collectionParticipatesInCycle | collectionFullScreenDisallowsTiling;
// The application is never hidden and the cursor never enlarged by a shake.
inline constexpr unsigned long plainPresentation =
    presentationDisableHideApplication | presentationDisableCursorLocationAssistance;
// The same with the dock and the menu bar hidden.
inline constexpr unsigned long fullScreenPresentation =
    plainPresentation | presentationHideDock | presentationHideMenuBar;

} // namespace platform::macos

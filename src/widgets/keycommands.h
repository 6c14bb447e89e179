#pragma once

#include <Qt>

// What the everyday keys of a browser do, wherever the keyboard focus is.
enum class KeyCommand {
    None,
    FocusAddressBox,      // Ctrl+L, Alt+D, F6
    Reload,               // F5, Ctrl+R
    ReloadBypassingCache, // Ctrl+Shift+R, Shift+F5, Ctrl+F5
    Back,                 // Alt+Left
    Forward,              // Alt+Right
    ZoomIn,               // Ctrl+plus (or Ctrl+=, the same key unshifted)
    ZoomOut,              // Ctrl+minus
    ZoomReset,            // Ctrl+0
    NewWindow,            // Ctrl+N
    NewPrivateWindow,     // Ctrl+Shift+N
    Find,                 // Ctrl+F
    FindNext,             // F3
    FindPrevious,         // Shift+F3
    Quit,                 // Ctrl+Q
    Print,                // Ctrl+P
    SavePage,             // Ctrl+S
    SaveAsPdf,            // Ctrl+Shift+S
    ClearBrowsingData,    // Ctrl+Shift+Delete
    ShowPasswords,        // Ctrl+Shift+P
    ShowDownloads,        // Ctrl+J
    FocusHistory,         // Ctrl+H
    FocusCards,           // Ctrl+B
    MakeCard,             // Ctrl+D
    SwitchMusic,          // Ctrl+M
    NextWindow,           // Ctrl+Tab, Ctrl+Page Down
    PreviousWindow,       // Ctrl+Shift+Tab, Ctrl+Page Up
    InspectPage,          // F12, Ctrl+Shift+I
    ShowSource,           // Ctrl+U
};

// The command of a key pressed with these modifiers; keypad keys count as the same keys.
KeyCommand KeyCommandFor(int key, Qt::KeyboardModifiers modifiers);

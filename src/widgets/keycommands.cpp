/*
 * Maps a key and its modifiers to a browser command. Only Shift, Ctrl, Alt and Meta are compared,
 * and each case needs an exact set of them, so an extra held key such as Ctrl+Alt+L gives None. No
 * case uses Meta, so any key pressed with Meta held gives None.
 */
#include "widgets/keycommands.h"


KeyCommand KeyCommandFor(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad modifier and the others are dropped here, which is why keypad keys count as the
    // same keys.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool none = held == Qt::NoModifier;
    const bool ctrl = held == Qt::ControlModifier;
    const bool ctrlShift = held == (Qt::ControlModifier | Qt::ShiftModifier);
    const bool alt = held == Qt::AltModifier;

    switch (key) {
    case Qt::Key_L:
        return ctrl ? KeyCommand::FocusAddressBox : KeyCommand::None;
    case Qt::Key_D:
        // Ctrl+D and Alt+D share a key, and each modifier picks its own command.
        if (ctrl)
            return KeyCommand::MakeCard;
        return alt ? KeyCommand::FocusAddressBox : KeyCommand::None;
    case Qt::Key_F6:
        return none ? KeyCommand::FocusAddressBox : KeyCommand::None;
    case Qt::Key_F5:
        if (none)
            return KeyCommand::Reload;
        // Ctrl+F5 or Shift+F5 alone bypasses the cache; Ctrl+Shift+F5 gives None.
        return ctrl || held == Qt::ShiftModifier ? KeyCommand::ReloadBypassingCache : KeyCommand::None;
    case Qt::Key_R:
        if (ctrl)
            return KeyCommand::Reload;
        return ctrlShift ? KeyCommand::ReloadBypassingCache : KeyCommand::None;
    case Qt::Key_Left:
        return alt ? KeyCommand::Back : KeyCommand::None;
    case Qt::Key_Right:
        return alt ? KeyCommand::Forward : KeyCommand::None;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // Where plus is shifted equals, Ctrl+plus arrives with Shift held, so Ctrl and Ctrl+Shift
        // both zoom in on either key.
        return ctrl || ctrlShift ? KeyCommand::ZoomIn : KeyCommand::None;
    case Qt::Key_Minus:
        // Only Ctrl counts here; Ctrl+Shift+minus gives None.
        return ctrl ? KeyCommand::ZoomOut : KeyCommand::None;
    case Qt::Key_0:
        return ctrl ? KeyCommand::ZoomReset : KeyCommand::None;
    case Qt::Key_N:
        if (ctrlShift)
            return KeyCommand::NewPrivateWindow;
        // Ctrl+Shift is tested before Ctrl, but the two tests are exact, so their order only reads
        // naturally.
        return ctrl ? KeyCommand::NewWindow : KeyCommand::None;
    case Qt::Key_F:
        return ctrl ? KeyCommand::Find : KeyCommand::None;
    case Qt::Key_F3:
        if (none)
            return KeyCommand::FindNext;
        return held == Qt::ShiftModifier ? KeyCommand::FindPrevious : KeyCommand::None;
    case Qt::Key_Q:
        return ctrl ? KeyCommand::Quit : KeyCommand::None;
    case Qt::Key_P:
        if (ctrl)
            return KeyCommand::Print;
        return ctrlShift ? KeyCommand::ShowPasswords : KeyCommand::None;
    case Qt::Key_S:
        if (ctrl)
            return KeyCommand::SavePage;
        return ctrlShift ? KeyCommand::SaveAsPdf : KeyCommand::None;
    case Qt::Key_Delete:
        return ctrlShift ? KeyCommand::ClearBrowsingData : KeyCommand::None;
    case Qt::Key_J:
        return ctrl ? KeyCommand::ShowDownloads : KeyCommand::None;
    case Qt::Key_H:
        return ctrl ? KeyCommand::FocusHistory : KeyCommand::None;
    case Qt::Key_B:
        return ctrl ? KeyCommand::FocusCards : KeyCommand::None;
    case Qt::Key_M:
        return ctrl ? KeyCommand::SwitchMusic : KeyCommand::None;
    case Qt::Key_Tab:
    case Qt::Key_PageDown:
        // Tab and Page Down with Ctrl step forward; Ctrl+Shift+Tab is left to Backtab below.
        return ctrl ? KeyCommand::NextWindow : KeyCommand::None;
    case Qt::Key_Backtab: // Shift+Tab arrives as its own key
        return ctrlShift ? KeyCommand::PreviousWindow : KeyCommand::None;
    case Qt::Key_PageUp:
        return ctrl ? KeyCommand::PreviousWindow : KeyCommand::None;
    case Qt::Key_F12:
        // F12 only with no modifiers at all.
        return none ? KeyCommand::InspectPage : KeyCommand::None;
    case Qt::Key_I:
        return ctrlShift ? KeyCommand::InspectPage : KeyCommand::None;
    case Qt::Key_U:
        return ctrl ? KeyCommand::ShowSource : KeyCommand::None;
    default:
        return KeyCommand::None;
    }
}

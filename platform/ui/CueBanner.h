#pragma once
// The grey hint inside an empty single-line edit box ("Pesquisar"), shown also while the box has
// the focus. Only the edit control of common controls 6 draws one (EM_SETCUEBANNER); a plug-in
// gets the older control in a host without a manifest, on Windows as under Wine, and that one
// ignores the message. There the hint is drawn over the empty box by a subclass of the box,
// which also answers EM_SETCUEBANNER and EM_GETCUEBANNER, so the box behaves as a newer one.
#include <windows.h>

#include <string_view>

namespace sorvane::ui {

void setCueBanner(HWND edit, std::wstring_view text);

} // namespace sorvane::ui

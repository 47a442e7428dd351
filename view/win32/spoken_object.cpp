// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/spoken_object.h"

#include <oleacc.h>

#include <utility>

namespace view::win32 {

namespace {

using toolkit::ControlKind;

bool isSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

bool clickable(long role) {
    return role == ROLE_SYSTEM_PUSHBUTTON || role == ROLE_SYSTEM_CHECKBUTTON ||
           role == ROLE_SYSTEM_RADIOBUTTON;
}

bool checkable(long role) {
    return role == ROLE_SYSTEM_CHECKBUTTON || role == ROLE_SYSTEM_RADIOBUTTON;
}

// What the user can reach: shown and enabled.
bool reachable(HWND window) {
    return IsWindowVisible(window) != FALSE && IsWindowEnabled(window) != FALSE;
}

bool readOnlyField(HWND window, long role) {
    return role == ROLE_SYSTEM_TEXT && (GetWindowLongW(window, GWL_STYLE) & ES_READONLY) != 0;
}

// The states Windows documents for a window (Wine's objects leave them out): a
// hidden one invisible and out of the focus's way, a read-only field so.
long windowStates(HWND window, long role, long states) {
    if (IsWindowVisible(window) == FALSE)
        states = (states | STATE_SYSTEM_INVISIBLE) & ~STATE_SYSTEM_FOCUSABLE;
    if (readOnlyField(window, role))
        states |= STATE_SYSTEM_READONLY;
    return states;
}

// Why the view answers for its controls rather than leave them to Windows'
// own objects: under Wine 8 those (CreateStdAccessibleObject, OBJID_CLIENT)
// give every class ROLE_SYSTEM_CLIENT but Edit (ROLE_SYSTEM_TEXT); name a
// control by its window text (a frame's padded title, an upright caption with
// its line breaks) and an Edit by the static just above it in the z-order;
// report no STATE_SYSTEM_CHECKED; have no default action for any class
// (accDoDefaultAction is E_NOTIMPL, push buttons included); and set even a
// read-only Edit's text through put_accValue. A top-level window's
// OBJID_WINDOW object answers neither name, role nor state; no object says a
// hidden window is invisible or a read-only Edit read-only.
//
// Windows' own object for a window, with the name and role the model gives it
// and the actions a screen reader may take on it. Everything else is Windows'
// object's answer. Counted as COM objects are, and freed with the last
// reference.
// COM's interfaces have no virtual destructor: an object is freed by its own
// Release, never deleted through one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class SpokenObject final : public IAccessible {
public:
    SpokenObject(IAccessible* standard, HWND window, Speech speech)
        : m_standard(standard), m_window(window), m_speech(std::move(speech)) {}
    ~SpokenObject() { m_standard->Release(); }
    SpokenObject(const SpokenObject&) = delete;
    SpokenObject& operator=(const SpokenObject&) = delete;

    // IUnknown. What this object does not answer itself (IEnumVARIANT,
    // IOleWindow) Windows' object answers for the same window.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr)
            return E_POINTER;
        if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IDispatch)) ||
            IsEqualIID(iid, __uuidof(IAccessible))) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return m_standard->QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&m_references));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return m_standard->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return m_standard->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return m_standard->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* wrong) override {
        return m_standard->Invoke(id, iid, locale, flags, parameters, result, exception, wrong);
    }

    // IAccessible: what the model says.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!isSelf(child) || m_speech.name.empty())
            return m_standard->get_accName(child, name);
        if (name == nullptr)
            return E_POINTER;
        *name = SysAllocStringLen(m_speech.name.data(), static_cast<UINT>(m_speech.name.size()));
        return *name == nullptr ? E_OUTOFMEMORY : S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!isSelf(child))
            return m_standard->get_accRole(child, role);
        if (role == nullptr)
            return E_POINTER;
        VariantInit(role);
        role->vt = VT_I4;
        role->lVal = m_speech.role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        const HRESULT standard = m_standard->get_accState(child, state);
        if (!isSelf(child) || state == nullptr)
            return standard;
        if (FAILED(standard) || state->vt != VT_I4) {
            VariantInit(state);
            state->vt = VT_I4;
            state->lVal = 0;
        }
        state->lVal = windowStates(m_window, m_speech.role, state->lVal);
        if (!checkable(m_speech.role))
            return S_OK;
        // The box shows what the model holds: the view keeps it so.
        if (SendMessageW(m_window, BM_GETCHECK, 0, 0) == BST_CHECKED)
            state->lVal |= STATE_SYSTEM_CHECKED;
        else
            state->lVal &= ~STATE_SYSTEM_CHECKED;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (!isSelf(child) || !clickable(m_speech.role))
            return m_standard->get_accDefaultAction(child, action);
        if (action == nullptr)
            return E_POINTER;
        const wchar_t* words = L"Press";
        if (m_speech.role == ROLE_SYSTEM_CHECKBUTTON)
            words =
                SendMessageW(m_window, BM_GETCHECK, 0, 0) == BST_CHECKED ? L"Uncheck" : L"Check";
        else if (m_speech.role == ROLE_SYSTEM_RADIOBUTTON)
            words = L"Check";
        *action = SysAllocString(words);
        return *action == nullptr ? E_OUTOFMEMORY : S_OK;
    }
    // A click, as the user's: Windows tells the window, and the view the model.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (!isSelf(child))
            return m_standard->accDoDefaultAction(child);
        if (!reachable(m_window))
            return E_FAIL;
        if (readOnlyField(m_window, m_speech.role))
            return E_ACCESSDENIED;
        if (!clickable(m_speech.role))
            return m_standard->accDoDefaultAction(child);
        SendMessageW(m_window, BM_CLICK, 0, 0);
        return S_OK;
    }
    // Text put in a field, as typed: the field tells the window it changed.
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        if (!isSelf(child) || m_speech.role != ROLE_SYSTEM_TEXT)
            return m_standard->put_accValue(child, value);
        if (readOnlyField(m_window, m_speech.role) || !reachable(m_window))
            return E_ACCESSDENIED;
        return SetWindowTextW(m_window, value == nullptr ? L"" : value) != FALSE ? S_OK : E_FAIL;
    }

    // IAccessible: Windows' own answers.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return m_standard->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return m_standard->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return m_standard->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return m_standard->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return m_standard->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return m_standard->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return m_standard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return m_standard->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        return m_standard->get_accFocus(focus);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return m_standard->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long how, VARIANT child) override {
        return m_standard->accSelect(how, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return m_standard->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return m_standard->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return m_standard->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return m_standard->put_accName(child, name);
    }

private:
    IAccessible* m_standard; // one reference, released with this object
    HWND m_window;
    Speech m_speech;
    LONG m_references = 1;
};
#pragma GCC diagnostic pop

} // namespace

long systemRoleOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::TextBox:
        return ROLE_SYSTEM_TEXT;
    case ControlKind::ComboBox:
        return ROLE_SYSTEM_COMBOBOX;
    case ControlKind::ListBox:
        return ROLE_SYSTEM_LIST;
    case ControlKind::CheckBox:
        return ROLE_SYSTEM_CHECKBUTTON;
    case ControlKind::OptionButton:
        return ROLE_SYSTEM_RADIOBUTTON;
    case ControlKind::CommandButton:
        return ROLE_SYSTEM_PUSHBUTTON;
    case ControlKind::Label:
        return ROLE_SYSTEM_STATICTEXT;
    case ControlKind::Frame:
        return ROLE_SYSTEM_GROUPING;
    case ControlKind::ProgressBar:
        return ROLE_SYSTEM_PROGRESSBAR;
    }
    return ROLE_SYSTEM_CLIENT;
}

LRESULT answerSpokenObject(HWND window, WPARAM flags, LONG objectId, Speech speech) {
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(window, objectId, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&standard))) ||
        standard == nullptr)
        return 0;
    auto* spoken = new SpokenObject(standard, window, std::move(speech));
    // The answer holds a reference of its own, the screen reader's.
    const LRESULT answer = LresultFromObject(__uuidof(IAccessible), flags, spoken);
    spoken->Release();
    return answer < 0 ? 0 : answer;
}

} // namespace view::win32

#include "browser/browser_events_win.h"

#include <exdispid.h>

#include <optional>
#include <string>

namespace verev::browser {
namespace {

// Arguments by their position in the event's declaration (0 = first).
class EventArgs {
 public:
  explicit EventArgs(const DISPPARAMS& params) : params_(params) {}

  bool Has(UINT count) const { return params_.rgvarg && params_.cArgs == count; }

  std::optional<std::wstring> Text(UINT pos) const {
    const VARIANT* v = Value(pos);
    if (!v) return std::nullopt;
    if (V_VT(v) == VT_BSTR) return Copy(V_BSTR(v));
    if (V_VT(v) == (VT_BYREF | VT_BSTR) && V_BSTRREF(v)) return Copy(*V_BSTRREF(v));
    return std::nullopt;
  }

  // A dispatch argument may legitimately be null; only its type is checked.
  std::optional<IDispatch*> Dispatch(UINT pos) const {
    const VARIANT* v = Value(pos);
    if (!v) return std::nullopt;
    if (V_VT(v) == VT_DISPATCH) return V_DISPATCH(v);
    if (V_VT(v) == VT_UNKNOWN && !V_UNKNOWN(v)) return nullptr;
    return std::nullopt;
  }

  std::optional<long> Long(UINT pos) const {
    const VARIANT* v = Value(pos);
    if (!v) return std::nullopt;
    if (V_VT(v) == VT_I4) return V_I4(v);
    if (V_VT(v) == (VT_BYREF | VT_I4) && V_I4REF(v)) return *V_I4REF(v);
    return std::nullopt;
  }

  VARIANT_BOOL* CancelFlag(UINT pos) const {
    const VARIANT& v = Raw(pos);
    return V_VT(&v) == (VT_BYREF | VT_BOOL) ? V_BOOLREF(&v) : nullptr;
  }

 private:
  const VARIANT& Raw(UINT pos) const { return params_.rgvarg[params_.cArgs - 1 - pos]; }

  // The value behind one level of VT_BYREF | VT_VARIANT, as the control passes most arguments.
  const VARIANT* Value(UINT pos) const {
    const VARIANT* v = &Raw(pos);
    if (V_VT(v) == (VT_BYREF | VT_VARIANT)) v = V_VARIANTREF(v);
    return v;
  }

  static std::wstring Copy(BSTR b) { return b ? std::wstring(b, SysStringLen(b)) : std::wstring(); }

  const DISPPARAMS& params_;
};

// Runs a handler with a Cancel flag that it may set; writes the flag back only
// when the handler changed it, so an untouched flag stays as the control sent it.
template <class F>
void WithCancel(VARIANT_BOOL* flag, F&& handler) {
  const bool before = *flag != VARIANT_FALSE;
  bool cancel = before;
  handler(cancel);
  if (cancel != before) *flag = cancel ? VARIANT_TRUE : VARIANT_FALSE;
}

HRESULT BeforeNavigate2(BrowserClient& client, const EventArgs& args) {
  // frame, URL, flags, target frame, post data, headers, Cancel
  if (!args.Has(7)) return DISP_E_BADPARAMCOUNT;
  const auto frame = args.Dispatch(0);
  const auto url = args.Text(1);
  VARIANT_BOOL* cancel = args.CancelFlag(6);
  if (!frame || !url || !cancel) return DISP_E_TYPEMISMATCH;
  WithCancel(cancel, [&](bool& c) { client.OnBeforeNavigate2(*frame, *url, c); });
  return S_OK;
}

HRESULT NavigateError(BrowserClient& client, const EventArgs& args) {
  // frame, URL, target frame, status code, Cancel
  if (!args.Has(5)) return DISP_E_BADPARAMCOUNT;
  const auto frame = args.Dispatch(0);
  const auto url = args.Text(1);
  const auto target = args.Text(2);
  const auto status = args.Long(3);
  VARIANT_BOOL* cancel = args.CancelFlag(4);
  if (!frame || !url || !status || !cancel) return DISP_E_TYPEMISMATCH;
  // The target frame is often VT_EMPTY for the top-level frame.
  WithCancel(cancel, [&](bool& c) { client.OnNavigateError(*frame, *url, target.value_or(L""), *status, c); });
  return S_OK;
}

template <class Handler>
HRESULT FrameAndUrl(const EventArgs& args, Handler&& handler) {
  if (!args.Has(2)) return DISP_E_BADPARAMCOUNT;
  const auto frame = args.Dispatch(0);
  const auto url = args.Text(1);
  if (!frame || !url) return DISP_E_TYPEMISMATCH;
  handler(*frame, *url);
  return S_OK;
}

HRESULT Route(BrowserClient& client, DISPID id, const EventArgs& args) {
  switch (id) {
    case DISPID_BEFORENAVIGATE2:
      return BeforeNavigate2(client, args);
    case DISPID_NAVIGATEERROR:
      return NavigateError(client, args);
    case DISPID_NAVIGATECOMPLETE2:
      return FrameAndUrl(args, [&](IDispatch* f, const std::wstring& u) { client.OnNavigateComplete2(f, u); });
    case DISPID_DOCUMENTCOMPLETE:
      return FrameAndUrl(args, [&](IDispatch* f, const std::wstring& u) { client.OnDocumentComplete(f, u); });
    case DISPID_TITLECHANGE: {
      if (!args.Has(1)) return DISP_E_BADPARAMCOUNT;
      const auto title = args.Text(0);
      if (!title) return DISP_E_TYPEMISMATCH;
      client.OnTitleChange(*title);
      return S_OK;
    }
    default:
      return S_OK;
  }
}

}  // namespace

HRESULT DispatchBrowserEvent(BrowserClient& client, DISPID id, const DISPPARAMS* params) noexcept {
  if (!params) return E_POINTER;
  try {
    return Route(client, id, EventArgs(*params));
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace verev::browser

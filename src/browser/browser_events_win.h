// Decoding of the WebBrowser control's DWebBrowserEvents2 calls into BrowserClient
// calls.
//
// The arguments arrive as a DISPPARAMS in reverse order, each one possibly passed
// by reference (the address is a VARIANT* holding a BSTR, the Cancel flag a
// VARIANT_BOOL*). Nothing about them is trusted: a call whose arguments are missing
// or of the wrong type reaches no client method and is answered with an error.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "browser/browser_client_win.h"

namespace verev::browser {

// Never throws: a client method that throws is reported to the control as E_FAIL.
// Events the client does not know are answered S_OK and ignored.
HRESULT DispatchBrowserEvent(BrowserClient& client, DISPID id, const DISPPARAMS* params) noexcept;

}  // namespace verev::browser

// Stand-ins for a loaded page's document, event object and elements, for testing
// the page element event routing where the control has no HTML engine (Wine).
//
// They are built from the interfaces' C vtables (dhtml_fakes_wintest.cpp is
// compiled with CINTERFACE), filling only the slots the routing uses, so this
// header passes them around as void*: the caller casts to the C++ interface.
#pragma once

#include <string>

namespace verev::browser::fakes {

struct Page;

Page* CreatePage();
void DestroyPage(Page* page);

// IHTMLDocument2* whose connection point container offers HTMLDocumentEvents2.
void* Document(Page* page);
// The sink advised on the document's events, or null; IDispatch*.
void* AdvisedSink(Page* page);
int Advises(Page* page);
int Unadvises(Page* page);

// An IHTMLEventObj* whose source element has these attributes; owned by the page.
void* MakeEvent(Page* page, const wchar_t* id, const wchar_t* className, const wchar_t* tagName);
// The IHTMLElement* of the last event made.
void* LastElement(Page* page);
// Whether put_returnValue was called on the last event, and with false.
bool ReturnValueSetFalse(Page* page);
int ReturnValueCalls(Page* page);

// References held on all the page's objects beyond the page's own.
long OutstandingReferences(Page* page);

}  // namespace verev::browser::fakes

#pragma once

#include <wx/html/htmlwin.h>

namespace Skarvelans
{

// The launcher's news area: an HTML window that loads nothing by itself. Pictures, frames and pages that a
// feed names are never fetched, so a page reaches nothing on the network or on disk; its links are handed
// to the dialog as link events.
class NewsWindow : public wxHtmlWindow
{
public:
    NewsWindow(wxWindow* parent, const wxSize& size)
        : wxHtmlWindow(parent, wxID_ANY, wxDefaultPosition, size, wxHW_SCROLLBAR_AUTO, "htmlWindow")
    {
    }

    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType, const wxString&, wxString*) const override
    {
        return wxHTML_BLOCK;
    }
};

} // namespace Skarvelans

/*
 * Builds the launcher window in its constructor: widgets are made as children of the dialog or its
 * main panel, placed in nested sizers, and kept in members where other methods need them. Events
 * are bound to virtual handlers, so a derived class changes the behaviour without touching the
 * layout. Once the sizers are complete, the dialog is fitted to them, FitToDisplay shortens the
 * picture for a low screen, and only then is the dialog centred. The picture's minimum height is
 * the state FitToDisplay both reads and writes, so it can run again after the contents change.
 */
#include "game/launcher/LauncherDialog.h"

#include "game/launcher/NewsWindow.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/gbsizer.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

namespace Skarvelans
{

namespace
{

// Both picture paths are relative, so they are looked up from the process's current folder.
constexpr const char* kPictureFile = "assets/launcher/static.bmp";
constexpr const char* kPlayButtonFile = "assets/launcher/play_button.png";
const wxSize kPictureSize(650, 500);
// The least of the picture kept on a display too low for all of it.
constexpr int kLeastPictureHeight = 100;
// The window manager's title bar and frame, when the toolkit does not know them yet.
constexpr int kFrameAllowance = 40;
const wxColour kBackground(218, 218, 218);
constexpr int kNewsBorder = 4;
constexpr int kNewsFontSize = 9;
const wxSize kNewsSize(640, 150);
constexpr int kDialogButtonColumns = 3;
constexpr int kDialogSpacing = 4;
constexpr const char* kStatTrackingTip =
    "When ticked, the game sends no anonymised statistics of how it is played.";

// A file that is absent or cannot be decoded gives a bitmap whose IsOk() is false; callers must
// test it. The handler for the type has to be registered first, which StartLauncherToolkit does
// before the dialog is made.
wxBitmap LoadPicture(const char* file, wxBitmapType type)
{
    wxBitmap bitmap;
    if (wxFileExists(file))
        bitmap.LoadFile(file, type);
    return bitmap;
}

} // namespace

// A skipped event counts as unhandled, so the html window goes on with its own treatment of the
// link. An override that opens the link elsewhere must not skip.
void LauncherDialog::OnLinkClicked(wxHtmlLinkEvent& event)
{
    event.Skip();
}

LauncherDialog::LauncherDialog(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX)
{
    // The parent windows own the widgets made below and the sizers end up owned by their windows,
    // so nothing here is deleted by hand.
    SetBackgroundColour(kBackground);
    m_topSizer = new wxBoxSizer(wxVERTICAL);

    m_fullPicture = LoadPicture(kPictureFile, wxBITMAP_TYPE_BMP);
    const wxBitmap& picture = m_fullPicture;
    m_picture = new wxStaticBitmap(this, wxID_ANY, picture.IsOk() ? picture : wxBitmap(kPictureSize), wxDefaultPosition,
                                   kPictureSize, 0, "picture");
    // Least and greatest size are both pinned, so the sizer can neither stretch nor squeeze the
    // picture. FitToDisplay takes the least height as the height now shown.
    m_picture->SetMinSize(kPictureSize);
    m_picture->SetMaxSize(kPictureSize);
    m_topSizer->Add(m_picture, 0, wxALIGN_CENTER_HORIZONTAL);

    m_gridSizer = new wxGridBagSizer(kDialogSpacing, kDialogSpacing);
    // Without wxST_NO_AUTORESIZE a new label would shrink the control to its text, and the right
    // alignment would have no width to work in.
    m_versionText = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_RIGHT | wxST_NO_AUTORESIZE, "versionText");
    m_gridSizer->Add(m_versionText, wxGBPosition(0, 0), wxGBSpan(1, 1), wxEXPAND | wxLEFT | wxRIGHT, kDialogSpacing);

    m_mainPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "mainPanel");
    m_mainPanel->SetBackgroundColour(kBackground);
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    auto* caption = new wxStaticText(m_mainPanel, wxID_ANY, "  Skarvelans Updates RSS Feed:");
    caption->SetFont(caption->GetFont().Bold());
    mainSizer->Add(caption, 0, wxTOP, kDialogSpacing);
    auto* news = new NewsWindow(m_mainPanel, kNewsSize);
    news->SetBorders(kNewsBorder);
    news->SetStandardFonts(kNewsFontSize);
    m_htmlWindow = news;
    m_htmlWindow->Bind(wxEVT_HTML_LINK_CLICKED, &LauncherDialog::OnLinkClicked, this);
    // The one row of the panel with a share of spare height; the caption, buttons and start row
    // keep their own.
    mainSizer->Add(m_htmlWindow, 1, wxEXPAND | wxALL, kDialogSpacing);

    // Filled row by row: six buttons in three columns give two rows, the first ending with the
    // forums button.
    auto* buttons = new wxGridSizer(kDialogButtonColumns, kDialogSpacing, kDialogSpacing);
    const struct
    {
        const char* label;
        const char* name;
        void (LauncherDialog::*handler)(wxCommandEvent&);
    } buttonList[] = {
        {"Quickstart Guide", "quickStartButton", &LauncherDialog::OnQuickStart},
        {"Game Manual", "manualButton", &LauncherDialog::OnManual},
        {"Community Forums", "forumsButton", &LauncherDialog::OnCommunityForums},
        {"Extras", "extrasButton", &LauncherDialog::OnExtras},
        {"Modding Tools", "moddingToolsButton", &LauncherDialog::OnModdingTools},
        {"Save Location", "saveLocationButton", &LauncherDialog::OnSaveLocation},
    };
    for (const auto& entry : buttonList)
    {
        auto* button = new wxButton(m_mainPanel, wxID_ANY, entry.label, wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, entry.name);
        button->Bind(wxEVT_BUTTON, entry.handler, this);
        buttons->Add(button, 0, wxEXPAND);
        if (entry.handler == &LauncherDialog::OnCommunityForums)
            m_forumsButton = button;
    }
    mainSizer->Add(buttons, 0, wxEXPAND | wxALL, kDialogSpacing);

    auto* startRow = new wxBoxSizer(wxHORIZONTAL);
    auto* choiceColumn = new wxBoxSizer(wxVERTICAL);
    m_modeCaption = new wxStaticText(m_mainPanel, wxID_ANY, "Screen Resolution", wxDefaultPosition, wxDefaultSize,
                                     0, "modeCaption");
    choiceColumn->Add(m_modeCaption, 0, wxBOTTOM, kDialogSpacing);
    // Starts without entries, because this class does not hold the launcher's record.
    m_modeChoice = new wxChoice(m_mainPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                                wxDefaultValidator, "modeChoice");
    choiceColumn->Add(m_modeChoice, 0, wxEXPAND);
    m_runInWindow = new wxCheckBox(m_mainPanel, wxID_ANY, "Run in Window", wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "runInWindow");
    m_runInWindow->Bind(wxEVT_CHECKBOX, &LauncherDialog::OnRunInWindow, this);
    choiceColumn->Add(m_runInWindow, 0, wxTOP, kDialogSpacing);
    m_statTracking = new wxCheckBox(m_mainPanel, wxID_ANY, "Disable Stat Tracking", wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, "statTracking");
    m_statTracking->SetToolTip(kStatTrackingTip);
    choiceColumn->Add(m_statTracking, 0, wxTOP, kDialogSpacing);
    startRow->Add(choiceColumn, 1, wxEXPAND | wxALL, kDialogSpacing);
    const wxBitmap play = LoadPicture(kPlayButtonFile, wxBITMAP_TYPE_PNG);
    // Without its picture the button still exists, so the member and the binding below stay valid.
    m_playButton = new wxBitmapButton(m_mainPanel, wxID_ANY, play.IsOk() ? play : wxBitmap(1, 1),
                                      wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator,
                                      "playButton");
    m_playButton->SetBackgroundColour(kBackground);
    m_playButton->Bind(wxEVT_BUTTON, &LauncherDialog::OnPlay, this);
    startRow->Add(m_playButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, kDialogSpacing);
    mainSizer->Add(startRow, 0, wxEXPAND);
    m_mainPanel->SetSizer(mainSizer);

    m_gridSizer->Add(m_mainPanel, wxGBPosition(1, 0), wxGBSpan(1, 1), wxEXPAND);
    // Without a growable column, wxEXPAND would fill only the column's own least width and not the
    // dialog's.
    m_gridSizer->AddGrowableCol(0);
    m_topSizer->Add(m_gridSizer, 1, wxEXPAND);
    // Has to come before FitToDisplay, which does nothing while the dialog has no sizer.
    SetSizerAndFit(m_topSizer);
    FitToDisplay();
    Centre();
}

// Worked example: contents 900 high with the full picture, a frame of 40 and a display area of 768
// give an excess of 172, so the picture becomes 328 high. A second call then finds 728 + 40 - 768
// = 0 and changes nothing.
void LauncherDialog::FitToDisplay()
{
    if (!m_picture || !GetSizer())
        return;
    // A window that lies on no display is measured against the first one.
    const int index = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    const int frame = std::max(GetSize().y - GetClientSize().y, kFrameAllowance);
    const int shown = m_picture->GetMinSize().y;
    // Measured with the picture at its present height, so earlier cuts are already counted. A
    // negative excess is spare room and makes the picture taller again.
    const int excess = GetSizer()->GetMinSize().y + frame - area.height;
    // The lower limit wins over the fit: an excess of 450 would leave 50 rows, but 100 are kept
    // and the dialog stays too high.
    const int pictureHeight = std::clamp(shown - excess, kLeastPictureHeight, kPictureSize.y);
    if (pictureHeight != shown)
    {
        // Rows go from the top of the sky and the plain ground below the hills, two to three, so that the
        // moon and the hills stay in the picture and the controls and the play button on the screen.
        const wxBitmap& picture = m_fullPicture;
        const wxSize size(kPictureSize.x, pictureHeight);
        // For a height of 328, 172 rows go: 172 * 2 / 5 = 68 from the top and the other 104 from
        // the bottom.
        const int top = (kPictureSize.y - pictureHeight) * 2 / 5;
        // The cut must lie inside the bitmap. A missing or smaller picture is left as it is, and
        // only the control's height changes.
        if (picture.IsOk() && picture.GetHeight() >= kPictureSize.y && picture.GetWidth() >= kPictureSize.x)
            m_picture->SetBitmap(picture.GetSubBitmap(wxRect(wxPoint(0, top), size)));
        m_picture->SetMinSize(size);
        m_picture->SetMaxSize(size);
        // The dialog's least size follows, or it would keep the old picture's height.
        GetSizer()->SetSizeHints(this);
        Layout();
    }
}

} // namespace Skarvelans

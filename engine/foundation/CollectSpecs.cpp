/*
 * Builds two XML documents about the machine: a capabilities text returned as a string, and a
 * system report saved to a folder. They meet in the report file, which CollectSpecs reads back
 * from the user root and flattens under its own root. Group and element names are therefore shared
 * between the writing and the reading functions, and a name changed on one side alone silently
 * drops its value. CollectSpecs does not write the report itself, so those facts appear only if a
 * report is already there. Device capabilities are asked for only after FrameworkHasDevice
 * confirms a device.
 */
#include "engine/foundation/CollectSpecs.h"

#include "engine/foundation/DeviceAcceptance.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlFiles.h"
#include "platform/DeviceFramework.h"
#include "platform/SystemInfo.h"

#include <string>
#include <tinyxml.h>

namespace KW50
{

namespace
{

constexpr char kSpecsRoot[] = "specs";
constexpr char kReportRoot[] = "DxDiag";
constexpr char kNoChildText[] = "none";
constexpr uint64_t kBytesPerMegabyte = 1024 * 1024;

// Values of the capabilities text that OpenGL has no counterpart for.
constexpr int kNoPrimitiveLimit = 0;
constexpr unsigned kNoCaps = 0;

// The report's groups and the elements read from each, in the order they join the capabilities text.
constexpr const char* kSystemElements[] = {"MachineName", "OperatingSystem", "Language",      "PageFile",
                                           "Processor",   "Memory",          "DirectXVersion"};
// Of these, AddDisplayDevice writes only CardName, Manufacturer, CurrentMode and DriverVersion.
// The other names are copied only when the report found holds them, and are skipped otherwise.
constexpr const char* kDisplayElements[] = {
    "CardName",         "Manufacturer",  "ChipType",      "DACType",    "DeviceKey",  "DisplayMemory",
    "CurrentMode",      "MonitorMaxRes", "DriverVersion", "DriverDate", "DriverSize", "DDIVersion",
    "DeviceIdentifier", "VendorID",      "DeviceID",      "RevisionID"};
// DriverDate and DriverSize are in the display list too. As all groups are copied flat under one
// root, such a name can occur twice, and only the order tells them apart: display first, then
// sound.
constexpr const char* kSoundElements[] = {"Description", "HardwareID",     "DriverDate",
                                          "DriverSize",  "DriverProvider", "PrimaryBuffers"};

// The parent takes ownership of the new node and deletes it with itself, so the returned pointer
// is good only as long as the document lives.
TiXmlElement* AddElement(TiXmlNode* parent, const char* name)
{
    return parent->LinkEndChild(new TiXmlElement(name))->ToElement();
}

// The text is passed unescaped; TinyXML escapes markup characters when the document is printed.
void AddTextElement(TiXmlNode* parent, const char* name, const str& text)
{
    AddElement(parent, name)->LinkEndChild(new TiXmlText(text.CStr()));
}

// Adds the element only when its fact is known.
void AddKnownElement(TiXmlNode* parent, const char* name, const std::string& text)
{
    if (!text.empty())
        AddTextElement(parent, name, str(text.c_str()));
}

// The limit on texture size is one side length, written as a square: 4096 becomes "4096x4096".
// Masks and capability flags are hexadecimal without a prefix, the other numbers decimal.
void AddDeviceCaps(TiXmlNode* specs, const TDeviceCaps& caps)
{
    // One shading language serves both shader stages.
    const unsigned shaderVersion = ShaderVersionCode(caps.shadingLanguageVersion);
    AddTextElement(specs, "MaxTextureSize", str::Format("%dx%d", caps.maxTextureSize, caps.maxTextureSize));
    AddTextElement(specs, "PixelShaderMask", str::Format("%x", shaderVersion));
    AddTextElement(specs, "VertexShaderMask", str::Format("%x", shaderVersion));
    AddTextElement(specs, "MaxSimultaneousTextures", str::Format("%d", caps.maxTextureUnits));
    AddTextElement(specs, "MaxPrimitiveCount", str::Format("%d", kNoPrimitiveLimit));
    for (const char* name : {"StretchRectFilterCaps", "TextureAddressCaps", "PrimitiveMiscCaps", "RasterCaps",
                             "DevCaps", "FVFCaps"})
        AddTextElement(specs, name, str::Format("%x", kNoCaps));
}

// Copies the listed elements of a report group: each text is the value of the element's first child
// node (its text, or the name of a child element that comes first), "none" when it has no child.
template <size_t N>
void CopyReportElements(TiXmlNode* specs, TiXmlHandle group, const char* const (&names)[N])
{
    for (const char* name : names)
    {
        // A handle to a missing group is empty and its lookups give null, so an absent group skips
        // all its names without a check by the caller.
        const TiXmlElement* found = group.FirstChildElement(name).ToElement();
        if (!found)
            continue;
        const TiXmlNode* first = found->FirstChild();
        AddTextElement(specs, name, str(first ? first->Value() : kNoChildText));
    }
}

// Adds nothing when the report is missing or cannot be loaded; the capabilities text is then
// complete without it.
void AddSystemReport(TiXmlNode* specs)
{
    const str name = str(kUserRoot) + str(kSystemReportFileName);
    if (!FileExists(name))
        return;
    TiXmlDocument report;
    if (!LoadXmlDocument(report, name))
        return;
    TiXmlHandle root = TiXmlHandle(&report).FirstChildElement(kReportRoot);
    CopyReportElements(specs, root.FirstChildElement("SystemInformation"), kSystemElements);
    // FirstChildElement stops at the first match, so a report listing several display devices
    // contributes only the first one. The same holds for sound devices below.
    CopyReportElements(specs, root.FirstChildElement("DisplayDevices").FirstChildElement("DisplayDevice"),
                       kDisplayElements);
    CopyReportElements(specs,
                       root.FirstChildElement("DirectSound")
                           .FirstChildElement("SoundDevices")
                           .FirstChildElement("SoundDevice"),
                       kSoundElements);
}

// The division drops the remainder: 1.5 megabytes gives "1MB", and anything below one megabyte
// "0MB".
std::string Megabytes(uint64_t bytes)
{
    return std::to_string(bytes / kBytesPerMegabyte) + "MB";
}

void AddSystemInformation(TiXmlNode* report)
{
    TiXmlElement* system = AddElement(report, "SystemInformation");
    AddKnownElement(system, "MachineName", PlatformMachineName());
    AddKnownElement(system, "OperatingSystem", PlatformOperatingSystem());
    AddKnownElement(system, "Language", PlatformLanguage());
    uint64_t memory = 0, swap = 0, freeSwap = 0;
    // Asked once, since the answer decides both PageFile and Memory, which stand on either side of
    // Processor. With 2048 MB of swap and 512 MB free, PageFile reads "1536MB used, 512MB
    // available".
    const bool memoryKnown = PlatformGetMemory(&memory, &swap, &freeSwap);
    if (memoryKnown)
        AddKnownElement(system, "PageFile",
                        Megabytes(swap - freeSwap) + " used, " + Megabytes(freeSwap) + " available");
    AddKnownElement(system, "Processor", PlatformProcessorName());
    if (memoryKnown)
        AddKnownElement(system, "Memory", Megabytes(memory) + " RAM");
    if (FrameworkHasDevice())
    {
        // The graphics API version goes under the name that kSystemElements looks for, for example
        // "OpenGL 3.3" for major 3 and minor 3.
        const TDeviceCaps& caps = FrameworkGetDeviceCaps();
        AddKnownElement(system, "DirectXVersion",
                        "OpenGL " + std::to_string(caps.glMajorVersion) + "." +
                            std::to_string(caps.glMinorVersion));
    }
}

void AddDisplayDevice(TiXmlNode* report)
{
    // Leaves before any element is made, so a report without a device has no empty DisplayDevices
    // group.
    if (!FrameworkHasDevice())
        return;
    const TDeviceCaps& caps = FrameworkGetDeviceCaps();
    TiXmlElement* device = AddElement(AddElement(report, "DisplayDevices"), "DisplayDevice");
    AddKnownElement(device, "CardName", caps.renderer);
    AddKnownElement(device, "Manufacturer", caps.vendor);
    int width = 0, height = 0;
    if (FrameworkGetDesktopResolution(caps.displayIndex, &width, &height))
        AddKnownElement(device, "CurrentMode", std::to_string(width) + " x " + std::to_string(height));
    AddKnownElement(device, "DriverVersion", caps.version);
}

void AddSoundDevice(TiXmlNode* report)
{
    const std::string driver = PlatformAudioDriverName();
    if (driver.empty())
        return;
    // The innermost call runs first and makes the outer group. The nesting must match the path
    // that AddSystemReport follows, and the result is the SoundDevice element that takes the
    // facts.
    TiXmlElement* sound =
        AddElement(AddElement(AddElement(report, "DirectSound"), "SoundDevices"), "SoundDevice");
    AddKnownElement(sound, "Description", driver);
}

} // namespace

str CollectSpecs()
{
    TiXmlDocument document;
    TiXmlNode* specs = AddElement(&document, kSpecsRoot);
    // Either branch adds at least one element, so the root is not left empty even without a device
    // or a report.
    if (FrameworkHasDevice())
        AddDeviceCaps(specs, FrameworkGetDeviceCaps());
    else
        AddTextElement(specs, "NoDevice", "No graphics device");
    AddSystemReport(specs);

    str text;
    XmlDocumentToString(document, text);
    return text;
}

bool WriteSystemReport(const str& folder)
{
    // Besides refusing a missing folder, this keeps the last-character test below from indexing
    // before the start of the text.
    if (folder.IsEmpty())
    {
        LogWrite("System report not written: no folder given");
        return false;
    }
    str path = folder;
    // Adds the separator only when it is missing, so "logs" and "logs/" both lead to
    // "logs/dxdiag.xml".
    if (path.CStr()[path.ByteLength() - 1] != '/')
        path += str("/");
    path += str(kSystemReportFileName);

    TiXmlDocument document;
    // Linked before the root because nodes are saved in the order they were linked, and an XML
    // declaration has to come first.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlNode* report = AddElement(&document, kReportRoot);
    AddSystemInformation(report);
    AddDisplayDevice(report);
    AddSoundDevice(report);

    if (!document.SaveFile(path.CStr()))
    {
        LogWrite(FormatStr("System report %s could not be written", path));
        return false;
    }
    return true;
}

} // namespace KW50

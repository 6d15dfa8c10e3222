/*
 * Loads an animation file and its sheet image, and acts as a texture that draws whichever frame is
 * current. Get finds or makes the object; DoLoad or EnsureLoaded then runs LoadAll, which reads
 * frames and timelines, loads the sheet and cuts one proxy texture per frame. When an atlas
 * already holds the frames there is no sheet, and the frames are looked up by name. The load
 * mutex, load count and last result keep two threads from repeating one load. Drawing and size
 * follow the current frame, while locking, clearing and saving use the whole sheet when there is
 * one.
 */
#include "engine/render/TAnimatedTexture.h"

#include "engine/foundation/AssetOptions.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TMutexRelease.h"
#include "engine/foundation/TVec2.h"
#include "engine/render/AnimationFiles.h"
#include "engine/render/TAnimatedTextureData.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TKeyFramedAnimation.h"
#include "engine/render/TProxyTexture.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TextureLookup.h"
#include "engine/render/TextureName.h"

#include <algorithm>

namespace KW50
{

namespace
{

constexpr const char* kXmlExtension = ".xml";
constexpr const char* kBinaryExtension = ".anm";
constexpr const char* kFactoryExtensions[] = {"xml", "anm"};
constexpr const char* kMaskOption = "mask=";
constexpr const char* kImageOption = "image=";
constexpr const char* kKeepSurfaceOption = "keepsurface";
constexpr const char* kProxyLoadOption = "proxyload";
constexpr const char* kNoRotateOption = "norotate";
// A set of characters, not a word: either one ends an option value.
constexpr const char* kOptionEnd = ",?";
constexpr const char* kMaskedSheetOptions = "?alpha,noqueue";
constexpr const char* kSheetOptions = "?noqueue";
constexpr const char* kDefaultSheetTimelineName = "main";
constexpr int32_t kDefaultFrameTime = 50;

// The text of an option word's value: from after the word to the next "," or "?", or the end.
str OptionValue(const str& options, const str& word)
{
    // For "?mask=a.png,norotate" and "mask=" the word is found at 1, the value starts at 6 and the
    // comma stands at 11, which gives the 5 characters "a.png". A missing word and an empty value
    // both answer an empty string.
    const int32_t at = options.Find(word);
    if (at < 0)
        return str();
    const int32_t start = at + word.Length();
    const int32_t end = options.FindFirstOf(str(kOptionEnd), start);
    return options.Substr(start, end < 0 ? -1 : end - start);
}

// The name's option text from its first "?" on; empty without one.
str OptionsOf(const str& name)
{
    // The "?" stays in the result, as in "?norotate", so the text can be appended to an image name
    // as it is.
    const int32_t at = name.FindChar('?');
    return at < 0 ? str() : name.Substr(at);
}

bool EndsWith(const str& text, const str& end)
{
    const int32_t start = text.Length() - end.Length();
    // A text shorter than the ending gives a negative start and must be refused before Substr sees
    // it.
    return start >= 0 && text.Substr(start) == end;
}

// The name of frame i's texture: "<name without options>[i]".
str FrameTextureName(const str& assetName, int32_t index)
{
    return str::Format("%s[%d]", StripAssetOptions(assetName).CStr(), index);
}

std::shared_ptr<TAsset> MakeAnimatedTextureAsset(const str& name)
{
    return TAnimatedTexture::Get(name, false);
}

} // namespace

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Get(const str& name, bool wait)
{
    // Only an animation with an XML file of the name is found this way, whatever the name's extension.
    str fileName = StripAssetOptions(name);
    // Lower case serves the file test only; the asset is looked up and registered under the name
    // as given.
    fileName.ToLower();
    if (!EndsWith(fileName, str(kXmlExtension)))
        fileName += str(kXmlExtension);
    if (!FileExists(fileName))
        return nullptr;

    // Another kind of asset may stand under the name (a still image registered under its short name):
    // only an animated texture is taken; otherwise a new one is made.
    if (std::shared_ptr<TAnimatedTexture> live = AssetCast<TAnimatedTexture>(FindAsset(name)))
        return live;

    // A mask option whose image cannot be resolved is refused here, before anything is registered
    // under the name.
    const str options = OptionsOf(name);
    if (options.Find(str(kMaskOption)) >= 0 &&
        ResolveImageFile(OptionValue(options, str(kMaskOption))).IsEmpty())
        return nullptr;

    // The object must be owned by a shared_ptr before it loads, because ReadAnimationFile and
    // MakeDefaultTimeline call SharedFromThis. It is registered before loading too, so the name is
    // already taken while the load runs.
    auto texture = std::make_shared<TAnimatedTexture>(name);
    TAssetManager* manager = GetAssetManager();
    if (manager)
        manager->RegisterAsset(name, texture, true);
    bool load = true;
    if (options.IsNotEmpty())
    {
        // These must be set before Load is called below, since LoadAll reads m_imageOption and may
        // run on the loader's thread. With "proxyload" the load is put off until first use.
        texture->m_keepSurface = options.Find(str(kKeepSurfaceOption)) >= 0;
        texture->m_noRotate = options.Find(str(kNoRotateOption)) >= 0;
        load = options.Find(str(kProxyLoadOption)) < 0;
        if (options.Find(str(kImageOption)) >= 0)
            texture->m_imageOption = OptionValue(options, str(kImageOption));
    }
    // Without an asset manager nobody could load it now; it loads at its first use.
    if (load && manager)
        texture->Load(wait);
    // Covers the cases in which Load was not called above. A load that fails still returns the
    // texture, in the failed state, so a result that is not null does not prove that there are
    // frames.
    if (wait)
        texture->EnsureLoaded();
    return texture;
}

void TAnimatedTexture::RegisterAssetFactories(TAssetManager* manager)
{
    if (!manager)
        return;
    for (const char* extension : kFactoryExtensions)
        manager->SetFactory(str(extension), &MakeAnimatedTextureAsset);
}

// The data record exists from the start, so it can be read before any load and then simply holds
// what a new record holds.
TAnimatedTexture::TAnimatedTexture(const str& name)
    : TTexture(name), m_data(std::make_unique<TAnimatedTextureData>())
{
}

TAnimatedTexture::~TAnimatedTexture() = default;

void TAnimatedTexture::Release()
{
    // With an owner asset set, the sheet is left alone here and in Restore.
    if (!m_ownerAsset && m_sheet)
        m_sheet->Release();
}

void TAnimatedTexture::Restore()
{
    if (!m_ownerAsset && m_sheet)
        m_sheet->Restore();
}

bool TAnimatedTexture::DoLoad()
{
    std::lock_guard<std::mutex> lock(m_loadMutex);
    // Loaded meanwhile by a thread that could not wait for the loader.
    if (GetState() != kNotLoaded)
        return GetState() == kLoaded;
    // The result and the count change together under the load mutex, while the state is left to
    // the caller. A thread in EnsureLoaded that gets the mutex next may still see kNotLoaded, and
    // learns from the count that the load has already run.
    m_lastLoadResult = LoadAll();
    m_loadCount.fetch_add(1);
    return m_lastLoadResult;
}

void TAnimatedTexture::EnsureLoaded()
{
    if (GetState() == kNotLoaded)
    {
        // Must be read before LoadNow. If it is 0 here and 1 once the mutex is held, another call
        // has done the load and its result is taken over; if it is still 0, this thread does the
        // load itself.
        const uint32_t loadsBefore = m_loadCount.load();
        if (GetAssetManager())
            LoadNow();
        if (GetState() == kNotLoaded)
        {
            // Nobody could wait for the loader (no asset manager, the null renderer, a paused or held
            // loader, or this is the loader's thread): the load runs here. It makes no device objects, so
            // the device mutex is given up meanwhile: the loader may need it while it holds the load mutex.
            TMutexRelease deviceRelease(TRenderer::GetExistingDeviceMutex());
            {
                std::lock_guard<std::mutex> lock(m_loadMutex);
                if (m_loadCount.load() == loadsBefore)
                {
                    m_lastLoadResult = LoadAll();
                    m_loadCount.fetch_add(1);
                }
                if (GetState() == kNotLoaded)
                    SetState(m_lastLoadResult ? kLoaded : kFailed);
            }
            // The inner block has released the load mutex by now. Waiting for the device mutex
            // while still holding it could deadlock with a loader that holds the device mutex and
            // wants the load mutex.
            deviceRelease.Reacquire();
        }
    }
    if (m_ownerAsset && m_ownerAsset->GetState() == kNotLoaded)
        m_ownerAsset->LoadNow();
}

bool TAnimatedTexture::LoadAll()
{
    // The order matters: the sheet's name, mask and folder come from the animation file, and
    // cutting frames needs both the frame records and the sheet.
    if (!ReadAnimationFile(m_imageOption, str()))
        return false;
    if (!LoadSheet())
        return false;
    // With "proxyload" the frames come from a texture atlas (CollectFrameTextures).
    if (!HasTextureOption(GetName(), str(kProxyLoadOption)))
        BuildFrameTextures();
    return true;
}

bool TAnimatedTexture::ReadAnimationFile(const str& imageOverride, const str& maskOverride)
{
    const str options = OptionsOf(GetName());
    const str bare = StripAssetOptions(GetName());
    // The name is tried as it stands, then with ".xml", and in old script mode also with ".anm".
    str path = bare;
    if (!FileExists(path))
    {
        path = bare + str(kXmlExtension);
        if (!FileExists(path) && IsOldScriptMode())
            path = bare + str(kBinaryExtension);
    }
    if (!FileExists(path))
        return false;

    bool read = false;
    if (path.Find(str(kXmlExtension), TStrFlags(kStrIgnoreCase)) >= 0)
        read = ReadXmlAnimation(path, GetName(), *m_data);
    else if (IsOldScriptMode() && path.Find(str(kBinaryExtension), TStrFlags(kStrIgnoreCase)) >= 0)
        read = ReadBinaryAnimation(path, *m_data);
    if (!read)
        return false;

    // The later of the two kinds of slash counts, so mixed separators work. For "gfx/hero/walk" it
    // is at 8 and the folder becomes "gfx/hero/", with its slash; with no slash the maximum is -1
    // and the folder stays empty.
    const int32_t slash =
        std::max(bare.FindChar('/', TStrFlags(kStrBackward)), bare.FindChar('\\', TStrFlags(kStrBackward)));
    m_data->folder = slash < 0 ? str() : bare.Substr(0, slash + 1);
    if (imageOverride.IsNotEmpty())
        m_data->image = imageOverride;
    if (maskOverride.IsNotEmpty())
        m_data->mask = maskOverride;
    // The texture's own options travel to the sheet this way: "walk.png" becomes
    // "walk.png?norotate", which LoadSheet takes apart again.
    m_data->image += options;

    const auto self = std::static_pointer_cast<TAnimatedTexture>(SharedFromThis());
    for (auto& [name, timeline] : m_data->timelines)
        timeline->SetTexture(self);
    if (m_data->needsDefaultTimeline)
        MakeDefaultTimeline();
    return true;
}

bool TAnimatedTexture::LoadSheet()
{
    // The frames were packed into an atlas, which registered them under the frame names.
    if (FindAsset(GetName() + str("[0]")))
        return true;
    str image = m_data->image;
    str extraOptions;
    const int32_t optionsAt = image.FindChar('?');
    if (optionsAt >= 0)
    {
        // Only one "?" may introduce options, so the image's own follow the fixed ones after a
        // comma: "walk.png?norotate" is requested as "walk.png?noqueue,norotate".
        extraOptions = str(",") + image.Substr(optionsAt + 1);
        image = image.Substr(0, optionsAt);
    }
    const str& folder = m_data->folder;
    const str& mask = m_data->mask;
    std::shared_ptr<TTexture> sheet;
    if (mask.IsNotEmpty())
    {
        // The image and mask are looked for beside the animation file first, then under their
        // names alone.
        sheet =
            LoadMaskedTexture(folder + image + str(kMaskedSheetOptions) + extraOptions, folder + mask, false);
        if (!sheet)
            sheet = LoadMaskedTexture(image + str(kMaskedSheetOptions) + extraOptions, mask, false);
    }
    else
    {
        sheet = LoadTexture(folder + image + str(kSheetOptions) + extraOptions, false);
        if (!sheet)
            sheet = LoadTexture(image + str(kSheetOptions) + extraOptions, false);
    }
    if (!sheet)
        return false;
    // A sheet that is already loaded (a masked sheet another owner uses) is not read again under it.
    if (sheet->GetState() != kLoaded)
    {
        // The sheet's DoLoad is called directly, so its state has to be recorded here for both
        // outcomes. A sheet that fails makes the whole animation fail.
        if (!sheet->DoLoad())
        {
            sheet->SetState(kFailed);
            return false;
        }
        sheet->SetState(kLoaded);
    }
    m_hasAlpha = sheet->HasAlpha();
    m_sheet = sheet;
    return true;
}

void TAnimatedTexture::BuildFrameTextures()
{
    // Frames packed into an atlas before this texture was made stand under their names already.
    if (!m_sheet)
    {
        // LoadSheet succeeds without setting m_sheet when the atlas has the frames, so a missing
        // sheet is no error here.
        CollectFrameTextures();
        return;
    }
    m_frameTextures.clear();
    m_frameTextures.reserve(m_data->frames.size());
    for (size_t i = 0; i < m_data->frames.size(); ++i)
    {
        const TAnimationFrame& frame = m_data->frames[i];
        // The rectangle takes edges, not a size: a frame at (64, 0) of 32 by 48 becomes (64, 0,
        // 96, 48).
        const TRect rect(frame.x, frame.y, frame.x + frame.w, frame.y + frame.h);
        // One texture is pushed per record, in order, so the same index serves m_frameTextures and
        // the frame records.
        m_frameTextures.push_back(
            CreateProxyTexture(FrameTextureName(GetName(), static_cast<int32_t>(i)), rect, m_sheet, false));
    }
}

void TAnimatedTexture::CollectFrameTextures()
{
    // Emptied first: a second collection replaces the first instead of piling up behind it.
    m_frameTextures.clear();
    m_frameTextures.reserve(m_data->frames.size());
    // A texture that is not found still takes up its slot, which keeps later indices in step with
    // the records. Draw skips an empty slot.
    for (size_t i = 0; i < m_data->frames.size(); ++i)
        m_frameTextures.push_back(FindTexture(FrameTextureName(GetName(), static_cast<int32_t>(i))));
}

void TAnimatedTexture::MakeDefaultTimeline()
{
    // Used for an animation file that asks for a default timeline. No key frame sets a time, so
    // each takes the default of 50 ms: 8 frames run for 400 ms, once, as there is no jump back. It
    // replaces any timeline already called "main".
    auto timeline = std::make_shared<TKeyFramedAnimation>(str(kDefaultSheetTimelineName), kDefaultFrameTime);
    for (size_t i = 0; i < m_data->frames.size(); ++i)
    {
        T2dKeyFrame keyFrame;
        keyFrame.frame = static_cast<int32_t>(i);
        keyFrame.command = T2dKeyFrame::kShowFrame;
        timeline->GetKeyFrames().PushBack(keyFrame);
    }
    timeline->ResolveJumpTargets();
    timeline->SetTexture(std::static_pointer_cast<TAnimatedTexture>(SharedFromThis()));
    m_data->timelines[str(kDefaultSheetTimelineName)] = timeline;
}

bool TAnimatedTexture::IsFrameIndex(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_data->frames.size();
}

std::shared_ptr<TTexture> TAnimatedTexture::FrameTextureAt(int32_t index) const
{
    // Both lengths are tested because the frame textures can be fewer than the records: with
    // "proxyload" LoadAll leaves them unfilled. Nothing is loaded here, and callers must expect an
    // empty result.
    if (!IsFrameIndex(index) || static_cast<size_t>(index) >= m_frameTextures.size())
        return nullptr;
    return m_frameTextures[static_cast<size_t>(index)];
}

std::shared_ptr<TTexture> TAnimatedTexture::PixelTexture()
{
    EnsureLoaded();
    // With a sheet, Lock, Clear and Save therefore act on all frames at once, not just the current
    // one.
    return m_sheet ? m_sheet : FrameTextureAt(GetFrame());
}

void TAnimatedTexture::Draw(const TDrawSpec& spec)
{
    // Read once, so that the texture and the record used below belong to the same frame even if
    // SetFrame is called meanwhile. A frame of -1 returns before EnsureLoaded, so a hidden
    // animation does not force a load.
    const int32_t current = GetFrame();
    if (current == -1)
        return;
    EnsureLoaded();
    const std::shared_ptr<TTexture> frameTexture = FrameTextureAt(current);
    if (!frameTexture)
        return;
    const TAnimationFrame& frame = m_data->frames[static_cast<size_t>(current)];
    TDrawSpec placed = spec;
    // A caller that sets kPlaceByOrigin supplies its own origin, which then replaces the frame's
    // registration point.
    if (!(placed.flags & kPlaceByOrigin))
    {
        placed.flags |= kPlaceByOrigin;
        placed.origin =
            TVec2(static_cast<float>(frame.registrationX), static_cast<float>(frame.registrationY));
    }
    // The frame's transform is the left factor, as in TAnimatedSprite::GetBounds. The two must
    // stay alike, or the measured bounds will not match the picture.
    if (frame.HasTransform())
        placed.transform = frame.GetTransform() * placed.transform;
    // Multiplied rather than replaced: a frame at 0.5 drawn at 0.5 ends up at 0.25.
    placed.alpha *= frame.alpha;
    frameTexture->Draw(placed);
}

void TAnimatedTexture::DrawAt(float x, float y, float alpha, float scale, float angle, int32_t flags)
{
    // Goes through Draw, so the frame's registration point, transform and alpha apply here too.
    TDrawSpec spec(TVec2(x, y), alpha, scale, flags);
    spec.transform.Rotate(angle);
    Draw(spec);
}

void TAnimatedTexture::CopyTo(int32_t x, int32_t y, const TRect* source,
                              const std::shared_ptr<TTexture>& destination)
{
    // Copies from the current frame's texture, not from the sheet; with no current frame nothing
    // is copied.
    EnsureLoaded();
    if (const std::shared_ptr<TTexture> frameTexture = FrameTextureAt(GetFrame()))
        frameTexture->CopyTo(x, y, source, destination);
}

bool TAnimatedTexture::Lock(uint32_t** pixels, int32_t* pitch, int32_t mode)
{
    const std::shared_ptr<TTexture> texture = PixelTexture();
    if (!texture || !texture->Lock(pixels, pitch, mode))
        return false;
    // Without a sheet the locked texture is that of the current frame, which may change before
    // Unlock. Remembering it makes Unlock reach the same texture. There is room for one, so each
    // Lock needs its Unlock before the next.
    m_lockedTexture = texture;
    return true;
}

void TAnimatedTexture::Unlock()
{
    if (!m_lockedTexture)
        return;
    // The local pointer keeps the texture alive through its Unlock, while the member is already
    // cleared, so a second Unlock does nothing.
    const std::shared_ptr<TTexture> texture = std::move(m_lockedTexture);
    m_lockedTexture.reset();
    texture->Unlock();
}

int32_t TAnimatedTexture::GetWidth()
{
    EnsureLoaded();
    const int32_t current = GetFrame();
    // The size is that of the current frame, not of the sheet, and is 0 while the frame is -1.
    return IsFrameIndex(current) ? m_data->frames[static_cast<size_t>(current)].w : 0;
}

int32_t TAnimatedTexture::GetHeight()
{
    EnsureLoaded();
    const int32_t current = GetFrame();
    return IsFrameIndex(current) ? m_data->frames[static_cast<size_t>(current)].h : 0;
}

bool TAnimatedTexture::IsSlow()
{
    // Does not trigger a load: the answer is false until there is a sheet, and stays false for
    // frames from an atlas.
    return m_sheet && m_sheet->IsSlow();
}

bool TAnimatedTexture::IsRenderTarget()
{
    return m_sheet && m_sheet->IsRenderTarget();
}

bool TAnimatedTexture::HasAlpha()
{
    return m_sheet ? m_sheet->HasAlpha() : m_hasAlpha;
}

void TAnimatedTexture::Clear()
{
    if (const std::shared_ptr<TTexture> texture = PixelTexture())
        texture->Clear();
}

bool TAnimatedTexture::Save(const str& fileName, float quality)
{
    const std::shared_ptr<TTexture> texture = PixelTexture();
    return texture && texture->Save(fileName, quality);
}

bool TAnimatedTexture::IsRotated()
{
    // Asked of the frame's own texture, since frames are separate textures. Before loading there
    // is none and the answer is false.
    const std::shared_ptr<TTexture> frameTexture = FrameTextureAt(GetFrame());
    return frameTexture && frameTexture->IsRotated();
}

bool TAnimatedTexture::GetUVRect(float[4], bool&)
{
    // Both outputs are left untouched, so a caller must not read them after this answer.
    return false;
}

std::shared_ptr<TTexture> TAnimatedTexture::GetCurrentFrame()
{
    return FrameTextureAt(GetFrame());
}

std::shared_ptr<TKeyFramedAnimation> TAnimatedTexture::GetTimeline(const str& name)
{
    EnsureLoaded();
    // Looked up with find, because operator[] would add an empty timeline for an unknown name.
    const auto found = m_data->timelines.find(name);
    return found == m_data->timelines.end() ? nullptr : found->second;
}

int32_t TAnimatedTexture::GetFrameCount()
{
    EnsureLoaded();
    return static_cast<int32_t>(m_data->frames.size());
}

void TAnimatedTexture::SetFrame(int32_t frame)
{
    EnsureLoaded();
    // The cast keeps the comparison signed; against the unsigned size, -1 would count as a huge
    // number and be refused. A frame out of range leaves the current one in place.
    if (frame < -1 || frame >= static_cast<int32_t>(m_data->frames.size()))
        return;
    m_currentFrame.store(frame);
}

TPoint TAnimatedTexture::GetFrameOrigin(int32_t index)
{
    const TAnimationFrame* frame = GetFrameRecord(index);
    return frame ? TPoint(frame->registrationX, frame->registrationY) : TPoint();
}

TRect TAnimatedTexture::GetFrameRect(int32_t index)
{
    const TAnimationFrame* frame = GetFrameRecord(index);
    return frame ? TRect(frame->x, frame->y, frame->x + frame->w, frame->y + frame->h) : TRect();
}

const TAnimationFrame* TAnimatedTexture::GetFrameRecord(int32_t index)
{
    EnsureLoaded();
    // The pointer leads into this texture's own frame list, so it must not be kept beyond the
    // texture's life or a change to that list.
    return IsFrameIndex(index) ? &m_data->frames[static_cast<size_t>(index)] : nullptr;
}

TPoint TAnimatedTexture::GetRegistration()
{
    EnsureLoaded();
    // This point belongs to the animation as a whole; GetFrameOrigin gives the one of a single
    // frame.
    return TPoint(m_data->registrationX, m_data->registrationY);
}

std::shared_ptr<TTexture> TAnimatedTexture::GetFrameTexture()
{
    // Differs from GetCurrentFrame in loading first, so it can block, whereas GetCurrentFrame may
    // answer empty before a load.
    EnsureLoaded();
    return FrameTextureAt(GetFrame());
}

} // namespace KW50

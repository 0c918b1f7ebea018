/*
 * Reads a project INI into a CProjectFile. Each value falls back either to its key default or,
 * where chosen, to the current state held in CProjectDefaults. The ending of the DST name decides
 * the output kind, and only that kind's section is read; the other kinds keep the defaults'
 * choices. SetAvi and ApplyAvi move the AVI numbers between the record and the writer's settings,
 * and ApplyAvi also loads the side files.
 */
#include "ProjectFile.h"

#include "EncAVISetting.h"
#include "Info.h"
#include "IniCreate.h"

#include <cstdio>

namespace
{

std::wstring SourceKey(int n)
{
    wchar_t key[32];
    // Builds the numbered source key for n from the shared format, in a buffer of 32 wide
    // characters.
    std::swprintf(key, sizeof key / sizeof key[0], ProjectKey::kSrcNameFormat, n);
    return key;
}

int GetInt(CIniCreate& ini, const CSettingKey& key)
{
    return ini.GetInt(key.section, key.key, key.intDefault);
}

// For keys whose missing value comes from the current state instead of the key's own default.
int GetInt(CIniCreate& ini, const CSettingKey& key, int callerDefault)
{
    return ini.GetInt(key.section, key.key, callerDefault);
}

std::wstring GetString(CIniCreate& ini, const CSettingKey& key)
{
    return ini.GetString(key.section, key.key, key.textDefault);
}

// ending is lower case.
bool EndsWith(const std::wstring& name, const std::wstring& ending)
{
    if (name.size() < ending.size())
        return false;
    // Only A to Z are folded, so "CLIP.AVI" matches ".avi" while any other character must match
    // exactly.
    for (std::size_t i = 0; i < ending.size(); ++i) {
        wchar_t c = name[name.size() - ending.size() + i];
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != ending[i])
            return false;
    }
    return true;
}

} // namespace

CProjectDefaults CProjectDefaults::From(const CInfo& info, int pictureWidth, int pictureHeight,
                                        std::uint64_t rangeStart, std::uint64_t rangeEnd)
{
    CProjectDefaults d;
    d.wmv = info.m_wmv;
    d.mp4 = info.m_mp4;
    d.interlaced = info.m_nInterLaced;
    d.pictureWidth = pictureWidth;
    d.pictureHeight = pictureHeight;
    d.rangeStart = rangeStart;
    d.rangeEnd = rangeEnd;
    return d;
}

std::vector<std::wstring> ReadProjectSources(const std::wstring& path)
{
    CIniCreate ini;
    ini.Open(path);
    std::vector<std::wstring> sources;
    // A missing key reads as the empty default, so a missing key and an empty one both end the
    // list. With SRC_NAME000 and SRC_NAME002 present, only one source is read.
    for (int n = 0; n < ProjectKey::kMaxSources; ++n) {
        std::wstring source = ini.GetString(ProjectKey::kSrc, SourceKey(n), L"");
        if (source.empty())
            break;
        sources.push_back(std::move(source));
    }
    return sources;
}

int ReadProjectProgramme(const std::wstring& path)
{
    CIniCreate ini;
    ini.Open(path);
    return GetInt(ini, ProjectKey::Programme);
}

CProjectFile ReadProjectFile(const std::wstring& path, const CProjectDefaults& defaults)
{
    using namespace ProjectKey;
    CProjectFile p;
    p.sources = ReadProjectSources(path);
    p.programme = ReadProjectProgramme(path);
    CIniCreate ini;
    ini.Open(path);

    // Falls back to the output settings' default deinterlace, not to the key's default.
    p.interlaced = GetInt(ini, Interlaced, defaults.interlaced);
    p.luminanceL = GetInt(ini, LuminanceL);
    p.luminanceG = GetInt(ini, LuminanceG);
    p.fps45 = GetInt(ini, Fps45);

    p.clip.left = GetInt(ini, ClipLeft);
    p.clip.top = GetInt(ini, ClipTop);
    // A project without right, bottom or output size clips nothing and keeps the decoded picture's
    // size.
    p.clip.right = GetInt(ini, ClipRight, defaults.pictureWidth);
    p.clip.bottom = GetInt(ini, ClipBottom, defaults.pictureHeight);
    p.dstWidth = GetInt(ini, DstWidth, defaults.pictureWidth);
    p.dstHeight = GetInt(ini, DstHeight, defaults.pictureHeight);

    p.rangeOn = GetInt(ini, Hanisitei);
    // With range off, the current range is kept. With it on, a missing start falls back to the
    // keys' defaults, while a missing end keeps the current end's halves: a current end of 2^32 +
    // 5 splits into low 5 and high 1, so a file lacking OwariH keeps high 1.
    p.rangeStart = defaults.rangeStart;
    p.rangeEnd = defaults.rangeEnd;
    if (p.rangeOn != 0) {
        p.rangeStart = JoinPosition(GetInt(ini, KaisiL), GetInt(ini, KaisiH));
        int endLow = 0;
        int endHigh = 0;
        SplitPosition(defaults.rangeEnd, endLow, endHigh);
        p.rangeEnd = JoinPosition(GetInt(ini, OwariL, endLow), GetInt(ini, OwariH, endHigh));
    }

    p.dstName = GetString(ini, DstName);
    // A name ending in neither .avi, .mp4 nor .mkv gives WMV; .mkv also picks the Matroska
    // container below.
    p.outAvi = EndsWith(p.dstName, L".avi");
    const bool matroska = EndsWith(p.dstName, L".mkv");
    p.outMp4 = matroska || EndsWith(p.dstName, L".mp4");
    p.audioTrack = GetInt(ini, AudioCharp);
    p.subtitle = GetInt(ini, Subtitle);
    p.subMode = GetInt(ini, SubMode);
    p.subForced = GetInt(ini, SubForced);

    // Both choices start from the defaults, so the kind that is not read holds the current output
    // settings, which a writer may still store.
    p.wmv = defaults.wmv;
    p.mp4 = defaults.mp4;
    if (p.outMp4) {
        const Mp4Choice& d = defaults.mp4;
        // The container follows the name alone; no key is read for it.
        p.mp4.container = matroska ? Mp4Choice::kMatroska : Mp4Choice::kMp4;
        p.mp4.codec = GetInt(ini, Mp4Codec, d.codec);
        p.mp4.rateMode = GetInt(ini, Mp4RateMode, d.rateMode);
        p.mp4.crf = GetInt(ini, Mp4Crf, d.crf);
        p.mp4.bitrate = GetInt(ini, Mp4Bitrate, d.bitrate);
        p.mp4.twoPass = GetInt(ini, Mp4TwoPass, d.twoPass);
        // A text key with a caller default goes straight to the INI reader, because the GetString
        // helper passes only the key's own default.
        p.mp4.preset = ini.GetString(Mp4Preset.section, Mp4Preset.key, d.preset);
        p.mp4.audioBitrate = GetInt(ini, Mp4AudioBitrate, d.audioBitrate);
    } else if (!p.outAvi) {
        const WmvChoice& d = defaults.wmv;
        p.wmv.kind = GetInt(ini, WmvVer, d.kind);
        p.wmv.profile4 = GetInt(ini, Wmv4, d.profile4);
        p.wmv.profile7 = GetInt(ini, Wmv7, d.profile7);
        p.wmv.profile8 = GetInt(ini, Wmv8, d.profile8);
        p.wmv.prx = ini.GetString(WmvPrx.section, WmvPrx.key, d.prx);
        p.wmv.twoPass = GetInt(ini, Wmv2Pass, d.twoPass);
    } else {
        // AVI values fall back to key defaults only; CProjectDefaults carries no AVI settings.
        p.aviHandler = static_cast<FOURCC>(GetInt(ini, AviHandler));
        p.aviDataRate = GetInt(ini, AviDataRate);
        p.aviKeyFrame = GetInt(ini, AviKeyFrame);
        p.aviQuality = GetInt(ini, AviQuality);
        p.aviLpState = GetString(ini, AviLpState);
        p.wavComp = GetInt(ini, WavComp);
        // Without audio compression the audio side file name stays empty, and ApplyAvi then skips
        // it.
        if (p.wavComp != 0)
            p.acmLpState = GetString(ini, AcmLpState);
    }

    // Read for every output kind.
    p.audioVolume = GetInt(ini, AudioVolume);
    return p;
}

void CProjectFile::SetAvi(const CEncAVISetting& avi)
{
    // Side file names stay untouched; the save command names them after the project path instead.
    aviHandler = avi.m_fccHandler;
    aviDataRate = avi.m_nDataRate;
    aviKeyFrame = avi.m_nKeyFrame;
    aviQuality = avi.m_nQuality;
}

void CProjectFile::ApplyAvi(const std::wstring& projectPath, CEncAVISetting& avi) const
{
    avi.m_fccHandler = aviHandler;
    avi.m_nDataRate = aviDataRate;
    avi.m_nKeyFrame = aviKeyFrame;
    avi.m_nQuality = aviQuality;
    // The side path keeps only the last level of the stored name and joins it to the project's
    // folder.
    avi.LoadStateFile(ProjectSidePath(projectPath, aviLpState));
    if (wavComp != 0)
        avi.LoadAudioFormatFile(ProjectSidePath(projectPath, acmLpState));
}

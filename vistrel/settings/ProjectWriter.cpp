/*
 * Builds a project file in a CIniCreate in memory and commits it only when every key write
 * succeeded. WriteProjectFile picks one of two key layouts by writer. Both write the sources, the
 * DST name and output-kind sections, and the save command adds the filter section. AVI side files
 * are saved directly through the writer's settings, outside that commit, and their results are not
 * checked.
 */
#include "ProjectFile.h"

#include "EncAVISetting.h"
#include "IniCreate.h"

#include <cstdio>

namespace
{

// Writes keys in order and remembers whether every write succeeded.
class CKeyWriter
{
  public:
    explicit CKeyWriter(CIniCreate& ini) : m_ini(ini) {}

    void Int(const CSettingKey& key, int value) { Note(m_ini.WriteInt(key.section, key.key, value)); }
    void Text(const CSettingKey& key, const std::wstring& value)
    {
        Note(m_ini.WriteString(key.section, key.key, value));
    }
    void Source(int n, const std::wstring& path)
    {
        wchar_t key[32];
        std::swprintf(key, sizeof key / sizeof key[0], ProjectKey::kSrcNameFormat, n);
        Note(m_ini.WriteString(ProjectKey::kSrc, key, path));
    }
    bool Ok() const { return m_ok; }

  private:
    // After the first failure m_ok stays false, while later writes still run.
    void Note(BOOL written) { m_ok = m_ok && written; }

    // Held by reference, so the writer must not outlive its CIniCreate.
    CIniCreate& m_ini;
    bool m_ok = true;
};

std::wstring FileName(const std::wstring& path)
{
    // Splits only at '/', as ProjectSidePath does, so a name stored from here resolves back beside
    // the project.
    const auto slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

void WriteWmv(CKeyWriter& w, const CProjectFile& p)
{
    using namespace ProjectKey;
    w.Int(WmvVer, p.wmv.kind);
    w.Int(Wmv4, p.wmv.profile4);
    w.Int(Wmv7, p.wmv.profile7);
    w.Int(Wmv8, p.wmv.profile8);
    w.Text(WmvPrx, p.wmv.prx);
    w.Int(Wmv2Pass, p.wmv.twoPass);
}

void WriteMp4(CKeyWriter& w, const CProjectFile& p)
{
    using namespace ProjectKey;
    w.Int(Mp4Codec, p.mp4.codec);
    w.Int(Mp4RateMode, p.mp4.rateMode);
    w.Int(Mp4Crf, p.mp4.crf);
    w.Int(Mp4Bitrate, p.mp4.bitrate);
    w.Int(Mp4TwoPass, p.mp4.twoPass);
    w.Text(Mp4Preset, p.mp4.preset);
    w.Int(Mp4AudioBitrate, p.mp4.audioBitrate);
}

void WriteAviNumbers(CKeyWriter& w, const CProjectFile& p)
{
    using namespace ProjectKey;
    w.Int(AviHandler, static_cast<int>(p.aviHandler));
    w.Int(AviDataRate, p.aviDataRate);
    w.Int(AviKeyFrame, p.aviKeyFrame);
    w.Int(AviQuality, p.aviQuality);
}

void WriteFilter(CKeyWriter& w, const CProjectFile& p)
{
    using namespace ProjectKey;
    // The range is written even when rangeOn is 0; the reader then keeps the current range
    // instead.
    int startLow, startHigh, endLow, endHigh;
    SplitPosition(p.rangeStart, startLow, startHigh);
    SplitPosition(p.rangeEnd, endLow, endHigh);
    w.Int(Interlaced, p.interlaced);
    w.Int(Fps45, p.fps45);
    w.Int(ClipLeft, p.clip.left);
    w.Int(ClipTop, p.clip.top);
    w.Int(ClipRight, p.clip.right);
    w.Int(ClipBottom, p.clip.bottom);
    w.Int(DstWidth, p.dstWidth);
    w.Int(DstHeight, p.dstHeight);
    w.Int(Hanisitei, p.rangeOn);
    w.Int(KaisiL, startLow);
    w.Int(KaisiH, startHigh);
    w.Int(OwariL, endLow);
    w.Int(OwariH, endHigh);
    w.Int(LuminanceG, p.luminanceG);
    w.Int(LuminanceL, p.luminanceL);
    w.Int(AudioVolume, p.audioVolume);
    w.Int(AudioCharp, p.audioTrack);
    // Without a chosen subtitle all three keys are left out, and the reader falls back to their
    // key defaults.
    if (p.subtitle >= 0) {
        w.Int(Subtitle, p.subtitle);
        w.Int(SubMode, p.subMode);
        w.Int(SubForced, p.subForced);
    }
}

void WriteSources(CKeyWriter& w, const CProjectFile& p)
{
    // Keys are numbered from 0 without gaps, so the reader's stop at the first missing key reaches
    // every source it counts.
    for (std::size_t n = 0; n < p.sources.size(); ++n)
        w.Source(static_cast<int>(n), p.sources[n]);
}

void WriteSaveCommand(CKeyWriter& w, const std::wstring& path, const CProjectFile& p,
                      const CEncAVISetting* avi)
{
    using namespace ProjectKey;
    WriteSources(w, p);
    // Programme 0 is left out, which reads back as 0.
    if (p.programme != 0)
        w.Int(Programme, p.programme);
    w.Text(DstName, p.dstName);
    if (p.outMp4) {
        WriteMp4(w, p);
    } else if (!p.outAvi) {
        WriteWmv(w, p);
    } else {
        WriteAviNumbers(w, p);
        // The project names its side file even when avi is null and nothing is saved; the file
        // sits beside the project as its name plus the suffix.
        w.Text(AviLpState, FileName(path) + kVideoSideSuffix);
        if (avi)
            avi->SaveStateFile(path + kVideoSideSuffix);
        w.Int(WavComp, p.wavComp);
        // The audio side file and its name are written only with wavComp set, the only case in
        // which the reader looks for them.
        if (p.wavComp != 0) {
            w.Text(AcmLpState, FileName(path) + kAudioSideSuffix);
            if (avi)
                avi->SaveAudioFormatFile(path + kAudioSideSuffix);
        }
    }
    WriteFilter(w, p);
}

void WritePlandeck(CKeyWriter& w, const std::wstring& path, const CProjectFile& p, const CEncAVISetting* avi)
{
    using namespace ProjectKey;
    WriteSources(w, p);
    w.Text(DstName, p.dstName);
    // Plandeck stores WMV for every kind and never writes WavComp, so its AVI projects read that
    // key's default.
    WriteWmv(w, p);
    if (p.outMp4)
        WriteMp4(w, p);
    // Non-AVI projects end here, with no programme and no filter section.
    if (!p.outAvi)
        return;
    WriteAviNumbers(w, p);
    // Fixed shared names: every Plandeck AVI project in one folder points at the same side files,
    // and each save replaces them.
    w.Text(AviLpState, kPlandeckVideoSide);
    if (avi)
        avi->SaveStateFile(ProjectSidePath(path, kPlandeckVideoSide));
    w.Text(AcmLpState, kPlandeckAudioSide);
    if (avi)
        avi->SaveAudioFormatFile(ProjectSidePath(path, kPlandeckAudioSide));
}

} // namespace

BOOL WriteProjectFile(const std::wstring& path, const CProjectFile& project, ProjectWriter writer,
                      const CEncAVISetting* avi)
{
    CIniCreate ini;
    // Create only stores the path, so nothing on disk changes until Commit.
    if (!ini.Create(path))
        return FALSE;
    CKeyWriter w(ini);
    if (writer == ProjectWriter::SaveCommand)
        WriteSaveCommand(w, path, project, avi);
    else
        WritePlandeck(w, path, project, avi);
    // A failed key write skips Commit and leaves the old project file, but side files saved above
    // stay written.
    return w.Ok() && ini.Commit() ? TRUE : FALSE;
}

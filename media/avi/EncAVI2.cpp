#include "EncAVI2.h"

#include "EncAVISettingCodec.h"
#include "ErrorNumbers.h"

CEncAVI2::~CEncAVI2()
{
    Close();
}

int CEncAVI2::OpenFile(const wchar_t* path)
{
    m_nOwnCompression = 1;
    const int r = CEncAVI_Comp::OpenFile(path);
    if (r == kErrAviCompressorStart && m_frameFormat.biBitCount == 24) {
        m_nOwnCompression = 0;
        return 0;
    }
    return r;
}

int CEncAVI2::WriteFrame(const BYTE* bits)
{
    return m_nOwnCompression ? WriteOwnCompression(bits) : WriteThroughCompressedStream(bits);
}

void CEncAVI2::SetAudioInput(int rate, int bits, int channels)
{
    m_acm.SetDestinationFormat(UsableAudioFormat(m_setting));
    m_acm.SetInputFormat(rate, bits, channels);
}

int CEncAVI2::ChooseAudioFormat(void* ownerWindow)
{
    if (!m_acm.ChooseFormat(ownerWindow))
        return kErrorCancelled;
    m_setting.SetAudioFormat(m_acm.DestinationFormat());
    return 0;
}

// Running the encoder settings dialogs: each function makes the dialog, runs it modally over parent
// (may be null), and hands the caller's value or record back changed only after OK.
//
// Results: 0 after OK, -2 (cancelled, never shown) after cancel, except where noted. Records are
// the caller's; the WMV and WMA dialogs copy them into their own record copy, which saves itself to
// the application profile when the dialog ends (on cancel too, then with the caller's values).
// Shared by Vistrel and Plandeck. UI thread only; a QApplication must exist.
#pragma once

#include "ProfileChoice.h"
#include "wintypes.h"

class CAudioInfo;
class CEncAVISetting;
class CInfo;
struct Mp4Choice;
class QWidget;

// The AVI codec dialog for frames of the given format.
int RunAviSettingsDialog(const BITMAPINFOHEADER& format, CEncAVISetting& setting, QWidget* parent);
// Kind of stream: value 1 video and audio, 0 video only.
int RunStreamSelectDialog(int& value, QWidget* parent);
// The WMV part of info. countFn: system profile counts (empty: the platform's).
int RunWmvSettingsDialog(CInfo& info, QWidget* parent, ProfileCountFn countFn = {});
// The MP4/MKV settings.
int RunMp4SettingsDialog(Mp4Choice& choice, QWidget* parent);
// The WMA part of info. countFn as above.
int RunWmaSettingsDialog(CAudioInfo& info, QWidget* parent, ProfileCountFn countFn = {});
// Kind of extraction (0 own form, 1 WAV, 2 WMA): returns the dialog's result, QDialog::Accepted (1)
// after OK, when value is updated, QDialog::Rejected (0) otherwise.
int RunExtraTypeDialog(int& value, QWidget* parent);
// The volume: the number typed after OK, value after cancel.
int RunVolumeDialog(int value, QWidget* parent);

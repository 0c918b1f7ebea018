// The Qt audio-format chooser and compressor dialogs, installed into the audio codec and compressor
// stand-ins by the programs that have windows, once at start-up after the QApplication exists.
// UI thread only.
#pragma once

void InstallCodecChoosers();

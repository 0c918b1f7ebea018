// The sources the open dialogs offer first: program streams and DVD VOB files, and the transport
// streams of recorders (.ts), of AVCHD and Blu-ray style cameras (.m2ts, .mts) and of HDV (.m2t).
// The content decides what a file is; the names only fill the dialog's first filter.
#pragma once

inline constexpr const wchar_t* kMpeg2SourceFilter =
    L"MPEG-2 (*.VOB;*.mpg;*.mpeg;*.ts;*.m2ts;*.mts;*.m2t)|*.VOB;*.MPG;*.MPEG;*.TS;*.M2TS;*.MTS;*.M2T|";

// The journal of the last batch, $XDG_STATE_HOME/vistrel/batch-journal.json ($XDG_STATE_HOME defaults
// to ~/.local/state): the batch's projects (absolute paths) with their batch numbers, the command-line
// options that decide their outputs, and each project's state with the files it wrote. The command
// line and the batch dialog write it whole at every change (a temporary file, synced, then renamed
// over it), so a batch killed at any point leaves the state before or after that change. A batch that
// ends by itself or by Bat Stop is marked finished; an unfinished one is what a resume continues.
//
// Only one batch records at a time: the writer holds a lock beside the journal for its lifetime (the
// system drops it when the process dies), and a second batch runs without a journal. UI thread only.
#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

enum class JournalState { Pending, Running, Done, Failed };

// "pending", "running", "done", "failed", as journals write them.
QString JournalStateName(JournalState state);
bool JournalStateFromName(const QString& name, JournalState& state);

// Image files of one type a project wrote: how many, the first and the last.
struct JournalImages {
    QString type; // "bmp", "jpg", "tif", "png"
    int count = 0;
    QString first;
    QString last;
};

struct JournalProject {
    QString project;
    int number = 0; // its batch number, the one of its "Enc%04d_" names
    JournalState state = JournalState::Pending;
    QStringList outputs; // the AVI or WMV files written
    QList<JournalImages> images;
};

struct BatchJournal {
    // The batch dialog's batches take the output switches of the program's window, the command
    // line's those of its options: each continues only its own.
    bool dialog = false;
    QStringList options; // the command line's options that decide outputs
    bool finished = false;
    QList<JournalProject> projects;

    // The places in projects of those still to run: the interrupted ones and those not started.
    QList<int> Remaining() const;
};

QString BatchJournalPath();

// False when there is no journal or it cannot be read as one.
bool ReadBatchJournal(BatchJournal& journal, const QString& path = BatchJournalPath());
bool RemoveBatchJournal(const QString& path = BatchJournalPath());
// True while a batch of a live process records in the journal.
bool BatchJournalInUse(const QString& path = BatchJournalPath());

QJsonArray ImagesToJson(const QList<JournalImages>& images);
QList<JournalImages> ImagesFromJson(const QJsonArray& array);
// The strings of a JSON array; none when the value is no array.
QStringList JsonStrings(const QJsonValue& value);

// Records one batch: writes the journal when made and at every change. An empty path keeps none.
class CBatchJournalWriter
{
  public:
    explicit CBatchJournalWriter(const BatchJournal& journal, const QString& path = BatchJournalPath());
    ~CBatchJournalWriter();
    CBatchJournalWriter(const CBatchJournalWriter&) = delete;
    CBatchJournalWriter& operator=(const CBatchJournalWriter&) = delete;

    const BatchJournal& Journal() const { return m_journal; }
    // False when the journal is not kept: another batch holds it, or a write failed.
    bool Kept() const { return m_lock >= 0 && !m_writeFailed; }

    void Running(int index);
    void Ended(int index, JournalState state, const QStringList& outputs = {},
               const QList<JournalImages>& images = {});
    // The projects not yet started, replaced and numbered from firstNumber on (the batch dialog's
    // list may change during a run).
    void ReplacePending(const QStringList& projects, int firstNumber);
    void Finish();

  private:
    void Write();

    BatchJournal m_journal;
    QString m_path;
    int m_lock = -1;
    bool m_writeFailed = false;
};

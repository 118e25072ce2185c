#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QList>
#include <QSaveFile>
#include <QString>

#include <future>
#include <memory>

class QFileDevice;

// What keeps the catalogue file from being lost: its fingerprint as this run last read or wrote
// it (another program may change it meanwhile), and the previous versions kept at each save.
namespace SauvegardesBase {

struct Empreinte
{
    bool existe = false;
    qint64 taille = 0;
    qint64 modification = 0; // ms since the epoch
    QByteArray hash;         // of the bytes; none for a file too big to be read

    static Empreinte de(const QString &fichier);
    // The file just written, whose bytes `hash` saw as they went out.
    static Empreinte ecrite(const QString &fichier, const QByteArray &hash);
};

// The hash of the fingerprints.
constexpr QCryptographicHash::Algorithm k_algorithme = QCryptographicHash::Sha1;

// True when the file on disk is no longer the one of `connue`: there, different in size, or of
// other bytes whatever its time says (a touched file whose bytes are the same has not changed;
// a file too big to be hashed is judged by its time). A file removed since is not a change:
// saving loses nothing then.
bool changee(const Empreinte &connue, const QString &fichier);

constexpr int k_nombre = 5;

// Before the file is replaced by `nouvelle` (written whole and still open: a QSaveFile before its
// commit), which holds `fichesNouvelle` cards. The file's bytes are copied to fichier.1 (through
// a symbolic link, its target's), and the versions kept among it and the older fichier.1 … .5
// take the names .1 … .5, newest first. Kept, as long as there is room, in this order:
// - the last three saves;
// - every version holding more than twice the cards of `nouvelle`: a save that drops more than
//   half of the cards never pushes out the catalogue it cut, however many saves follow, until a
//   save writes at least half as many cards as that version holds again (the two with the most
//   cards when there are more);
// - the last save of each of the two days before today that had saves;
// - the newest of the others.
// The record registre(fichier) is rewritten: the save time, size, file time and card count of
// each kept version and of `nouvelle`. Nothing when there is no file yet. False when a version
// could not be kept; no older one is dropped when the copy fails, and the save goes on, as it
// loses nothing.
bool tourner(const QString &fichier, const QFileDevice &nouvelle, int fichesNouvelle);

// The copy of the file about to be replaced, made on another core while the new one is made and
// written; tourner then only puts it in its place. Cancelled when it is not used.
class Copie final
{
public:
    explicit Copie(const QString &fichier);
    ~Copie();
    Copie(const Copie &) = delete;
    Copie &operator=(const Copie &) = delete;

private:
    friend bool tourner(const QString &, const QFileDevice &, int, Copie &);
    std::unique_ptr<QSaveFile> m_copie;
    std::future<bool> m_faite;
};
bool tourner(const QString &fichier, const QFileDevice &nouvelle, int fichesNouvelle, Copie &copie);

struct Sauvegarde
{
    QString chemin;
    QDateTime date; // when it was saved
    int fiches = 0;
};
// The backups there are, newest first. Taken from the record, reading no version; one whose size
// or time is not the recorded one is counted by a read.
QList<Sauvegarde> lister(const QString &fichier);

// The record of the kept versions beside the file: fichier.sauvegardes.
QString registre(const QString &fichier);

} // namespace SauvegardesBase

#include "catalogue/SauvegardesBase.h"

#include "catalogue/DocumentXml.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace SauvegardesBase {

namespace {

QByteArray hashDe(const QString &fichier)
{
    QFile entree(fichier);
    if (!entree.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(k_algorithme);
    return hash.addData(&entree) ? hash.result() : QByteArray();
}

QString numero(const QString &fichier, int n)
{
    return fichier + u'.' + QString::number(n);
}

qint64 millisecondes(const QDateTime &date)
{
    return date.toMSecsSinceEpoch();
}

// Counts the cards without reading them: each one opens with this element. The file is read a
// block at a time, the end of each block kept for a tag that straddles two.
int compterFiches(const QString &fichier)
{
    QFile entree(fichier);
    if (!entree.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return 0;
    constexpr QByteArrayView balise("<ficheFilm>");
    constexpr qsizetype k_bloc = 1 << 20;
    QByteArray tampon(k_bloc + balise.size(), Qt::Uninitialized);
    qsizetype reste = 0;
    int nombre = 0;
    for (;;) {
        const qint64 lus = entree.read(tampon.data() + reste, k_bloc);
        if (lus <= 0)
            break;
        const QByteArrayView bloc(tampon.constData(), reste + lus);
        for (qsizetype i = bloc.indexOf(balise); i >= 0;
             i = bloc.indexOf(balise, i + balise.size()))
            ++nombre;
        // Shorter than the tag: never counted twice.
        reste = std::min(balise.size() - 1, bloc.size());
        std::memmove(tampon.data(), bloc.data() + bloc.size() - reste, size_t(reste));
    }
    return nombre;
}

// A kept version is a file of its own. Older runs kept a linked catalogue as a link, which
// shows the catalogue of today: no version, and a link a save would write through.
bool estVersion(const QString &chemin)
{
    const QFileInfo info(chemin);
    return info.isFile() && !info.isSymLink();
}

// A version of the catalogue: the file about to be replaced, or a kept one.
struct Version
{
    QString chemin;
    qint64 enregistrement = 0; // ms since the epoch: when it was saved
    qint64 taille = -1;
    qint64 modification = 0; // ms since the epoch, its file's
    int fiches = 0;
};

// The record, by name: "courante" for the file itself, "1" … "5" for the kept versions. An INI
// file of one group a version.
using Registre = QMap<QString, Version>;

const QString k_courante = u"courante"_s;

Registre lireRegistre(const QString &fichier)
{
    Registre lu;
    QFile entree(registre(fichier));
    if (!entree.open(QIODevice::ReadOnly) || entree.size() > 1 << 16)
        return lu;
    Version *version = nullptr;
    for (const QByteArray &ligne : entree.readAll().split('\n')) {
        const QByteArray texte = ligne.trimmed();
        if (texte.startsWith('[') && texte.endsWith(']')) {
            version = &lu[QString::fromUtf8(texte.mid(1, texte.size() - 2))];
            continue;
        }
        const qsizetype egal = texte.indexOf('=');
        if (!version || egal < 0)
            continue;
        const QByteArray cle = texte.left(egal);
        bool nombre = false;
        const qint64 valeur = texte.mid(egal + 1).toLongLong(&nombre);
        if (!nombre)
            continue;
        if (cle == "enregistrement")
            version->enregistrement = valeur;
        else if (cle == "taille")
            version->taille = valeur;
        else if (cle == "modification")
            version->modification = valeur;
        else if (cle == "fiches")
            version->fiches = int(valeur);
    }
    return lu;
}

// Written atomically; a record that could not be written is only slower to use (each version
// is counted again).
void ecrireRegistre(const QString &fichier, const Registre &versions)
{
    QByteArray texte;
    for (auto i = versions.cbegin(); i != versions.cend(); ++i) {
        texte += '[' + i.key().toUtf8() +
                 "]\nenregistrement=" + QByteArray::number(i->enregistrement) +
                 "\ntaille=" + QByteArray::number(i->taille) +
                 "\nmodification=" + QByteArray::number(i->modification) +
                 "\nfiches=" + QByteArray::number(i->fiches) + '\n';
    }
    QSaveFile sortie(registre(fichier));
    if (sortie.open(QIODevice::WriteOnly) && sortie.write(texte) == texte.size())
        sortie.commit();
}

// The version in `chemin` as the record knows it under `nom` when its size and time are the
// recorded ones; otherwise as its file shows it, its cards counted.
Version versionDe(const QString &chemin, const Registre &connues, const QString &nom)
{
    const QFileInfo info(chemin);
    Version version{chemin, millisecondes(info.lastModified()), info.size(),
                    millisecondes(info.lastModified()), 0};
    const auto connue = connues.constFind(nom);
    if (connue != connues.cend() && connue->taille == version.taille &&
        connue->modification == version.modification) {
        version.enregistrement = connue->enregistrement;
        version.fiches = connue->fiches;
    } else {
        version.fiches = compterFiches(chemin);
    }
    return version;
}

// Which of `versions` (the file about to be replaced, then the kept ones, newest first) stay
// once a file of `fichesNouvelle` cards takes its place: their indexes, in order.
QList<qsizetype> choisir(const QList<Version> &versions, int fichesNouvelle, QDate aujourdhui)
{
    QList<qsizetype> gardees;
    const auto garder = [&](qsizetype i) {
        if (gardees.size() < k_nombre && !gardees.contains(i))
            gardees.append(i);
    };
    for (qsizetype i = 0; i < std::min<qsizetype>(3, versions.size()); ++i)
        garder(i);

    QList<qsizetype> grandes;
    for (qsizetype i = 0; i < versions.size(); ++i) {
        if (versions[i].fiches > 2 * qint64(fichesNouvelle))
            grandes.append(i);
    }
    std::stable_sort(grandes.begin(), grandes.end(), [&](qsizetype a, qsizetype b) {
        return versions[a].fiches > versions[b].fiches;
    });
    for (const qsizetype i : std::as_const(grandes))
        garder(i);

    QDate jour = aujourdhui;
    for (qsizetype i = 0, jours = 0; i < versions.size() && jours < 2; ++i) {
        const QDate date = QDateTime::fromMSecsSinceEpoch(versions[i].enregistrement).date();
        if (date < jour) {
            garder(i);
            jour = date;
            ++jours;
        }
    }

    for (qsizetype i = 0; i < versions.size(); ++i)
        garder(i);
    std::sort(gardees.begin(), gardees.end());
    return gardees;
}

// Copies the bytes of `source` into `copie`, opened here, with the source's modification time.
// A file system that shares blocks until they change makes the copy at once; otherwise the
// kernel copies without the bytes coming through the program, or else they are read and
// written.
bool copier(const QString &source, QSaveFile &copie, qint64 modification)
{
    QFile entree(source);
    if (!entree.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
        !copie.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const int de = entree.handle();
    const int vers = copie.handle();
    if (ioctl(vers, FICLONE, de) != 0) {
        ssize_t copies = 0;
        do
            copies = copy_file_range(de, nullptr, vers, nullptr, size_t(1) << 30, 0);
        while (copies > 0 || (copies < 0 && errno == EINTR));
        if (copies < 0) {
            // Not between these two files: the bytes go through the program from where the
            // kernel stopped.
            QByteArray tampon(1 << 20, Qt::Uninitialized);
            for (;;) {
                const ssize_t lus = read(de, tampon.data(), size_t(tampon.size()));
                if (lus < 0 && errno == EINTR)
                    continue;
                if (lus < 0)
                    return false;
                if (lus == 0)
                    break;
                for (ssize_t ecrits = 0; ecrits < lus;) {
                    const ssize_t n =
                        write(vers, tampon.constData() + ecrits, size_t(lus - ecrits));
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n <= 0)
                        return false;
                    ecrits += n;
                }
            }
        }
    }
    return copie.size() == entree.size() &&
           copie.setFileTime(QDateTime::fromMSecsSinceEpoch(modification),
                             QFileDevice::FileModificationTime);
}

} // namespace

QString registre(const QString &fichier)
{
    return fichier + u".sauvegardes"_s;
}

Empreinte Empreinte::de(const QString &fichier)
{
    const QFileInfo info(fichier);
    Empreinte empreinte;
    if (!info.isFile())
        return empreinte;
    empreinte.existe = true;
    empreinte.taille = info.size();
    empreinte.modification = info.lastModified().toMSecsSinceEpoch();
    // A file too big to be a catalogue is never read, not even to be hashed.
    if (empreinte.taille <= DocumentXml::k_tailleMaximale)
        empreinte.hash = hashDe(fichier);
    return empreinte;
}

Empreinte Empreinte::ecrite(const QString &fichier, const QByteArray &hash)
{
    const QFileInfo info(fichier);
    Empreinte empreinte;
    empreinte.existe = info.isFile();
    empreinte.taille = info.size();
    empreinte.modification = info.lastModified().toMSecsSinceEpoch();
    empreinte.hash = hash;
    return empreinte;
}

bool changee(const Empreinte &connue, const QString &fichier)
{
    const QFileInfo info(fichier);
    if (!info.isFile())
        return false;
    if (!connue.existe || info.size() != connue.taille)
        return true;
    // Size and time say nothing of the bytes: a rewrite within the same second, or a copy that
    // kept the time, looks the same.
    if (connue.hash.isEmpty())
        return info.lastModified().toMSecsSinceEpoch() != connue.modification;
    return hashDe(fichier) != connue.hash;
}

Copie::Copie(const QString &fichier)
{
    const QFileInfo info(fichier);
    if (!info.isFile())
        return;
    m_copie = std::make_unique<QSaveFile>(numero(fichier, 1));
    m_faite = std::async(std::launch::async, [fichier, copie = m_copie.get(),
                                              modification = millisecondes(info.lastModified())] {
        return copier(fichier, *copie, modification);
    });
}

Copie::~Copie()
{
    if (m_faite.valid())
        m_faite.wait();
    if (m_copie)
        m_copie->cancelWriting();
}

bool tourner(const QString &fichier, const QFileDevice &nouvelle, int fichesNouvelle)
{
    Copie copie(fichier);
    return tourner(fichier, nouvelle, fichesNouvelle, copie);
}

bool tourner(const QString &fichier, const QFileDevice &nouvelle, int fichesNouvelle,
             Copie &copieEnCours)
{
    if (!QFileInfo(fichier).isFile() || !copieEnCours.m_copie)
        return true;
    const Registre ancien = lireRegistre(fichier);
    QList<Version> versions{versionDe(fichier, ancien, k_courante)};
    for (int n = 1; n <= k_nombre; ++n) {
        const QString chemin = numero(fichier, n);
        if (estVersion(chemin))
            versions.append(versionDe(chemin, ancien, QString::number(n)));
        else if (QFileInfo(chemin).isSymLink())
            QFile::remove(chemin);
    }
    const QList<qsizetype> gardees = choisir(versions, fichesNouvelle, QDate::currentDate());

    // The copy is whole before any older version goes.
    QSaveFile &copie = *copieEnCours.m_copie;
    if (!copieEnCours.m_faite.get())
        return false;
    bool reussi = true;
    for (qsizetype i = 1; i < versions.size(); ++i) {
        if (!gardees.contains(i))
            reussi = QFile::remove(versions[i].chemin) && reussi;
    }
    // Each kept version moves to its place once the name is free: a version moving up waits for
    // the one above it.
    QList<std::pair<QString, QString>> deplacements;
    for (qsizetype k = 1; k < gardees.size(); ++k) {
        if (versions[gardees[k]].chemin != numero(fichier, int(k) + 1))
            deplacements.append({versions[gardees[k]].chemin, numero(fichier, int(k) + 1)});
    }
    for (int passe = 0; passe < k_nombre && !deplacements.isEmpty(); ++passe) {
        deplacements.removeIf([&](const std::pair<QString, QString> &d) {
            return !QFileInfo::exists(d.second) && QFile::rename(d.first, d.second);
        });
    }
    reussi = deplacements.isEmpty() && copie.commit() && reussi;

    Registre gardes;
    const qint64 ecrite = millisecondes(nouvelle.fileTime(QFileDevice::FileModificationTime));
    gardes[k_courante] = {fichier, ecrite, nouvelle.size(), ecrite, fichesNouvelle};
    for (qsizetype k = 0; k < gardees.size(); ++k) {
        Version version = versions[gardees[k]];
        version.chemin = numero(fichier, int(k) + 1);
        if (k == 0) {
            const QFileInfo info(version.chemin);
            version.taille = info.size();
            version.modification = millisecondes(info.lastModified());
        }
        gardes[QString::number(k + 1)] = version;
    }
    ecrireRegistre(fichier, gardes);
    return reussi;
}

QList<Sauvegarde> lister(const QString &fichier)
{
    const Registre connues = lireRegistre(fichier);
    QList<Sauvegarde> sauvegardes;
    for (int n = 1; n <= k_nombre; ++n) {
        if (!estVersion(numero(fichier, n)))
            continue;
        const Version version = versionDe(numero(fichier, n), connues, QString::number(n));
        sauvegardes.append({version.chemin, QDateTime::fromMSecsSinceEpoch(version.enregistrement),
                            version.fiches});
    }
    return sauvegardes;
}

} // namespace SauvegardesBase

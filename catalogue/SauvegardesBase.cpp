#include "catalogue/SauvegardesBase.h"

#include "catalogue/DocumentXml.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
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

// Counts the cards without reading them: each one opens with this element.
int compterFiches(const QString &fichier)
{
    QFile entree(fichier);
    if (!entree.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray octets = entree.readAll();
    const QByteArrayView balise("<ficheFilm>");
    int nombre = 0;
    for (qsizetype i = octets.indexOf(balise); i >= 0; i = octets.indexOf(balise, i + 1))
        ++nombre;
    return nombre;
}

// A kept version is a file of its own. Older runs kept a linked catalogue as a link, which
// shows the catalogue of today: no version, and a link a save would write through.
bool estVersion(const QString &chemin)
{
    const QFileInfo info(chemin);
    return info.isFile() && !info.isSymLink();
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

bool tourner(const QString &fichier)
{
    if (!QFileInfo(fichier).isFile())
        return true;
    // The copy is whole before any older version goes.
    for (int n = 1; n <= k_nombre; ++n) {
        if (QFileInfo(numero(fichier, n)).isSymLink())
            QFile::remove(numero(fichier, n));
    }
    QSaveFile copie(numero(fichier, 1));
    if (!copier(fichier, copie, QFileInfo(fichier).lastModified().toMSecsSinceEpoch())) {
        copie.cancelWriting();
        return false;
    }
    QFile::remove(numero(fichier, k_nombre));
    bool reussi = true;
    for (int n = k_nombre - 1; n >= 1; --n) {
        if (QFileInfo::exists(numero(fichier, n)))
            reussi = QFile::rename(numero(fichier, n), numero(fichier, n + 1)) && reussi;
    }
    return copie.commit() && reussi;
}

QList<Sauvegarde> lister(const QString &fichier)
{
    QList<Sauvegarde> sauvegardes;
    for (int n = 1; n <= k_nombre; ++n) {
        const QFileInfo info(numero(fichier, n));
        if (estVersion(info.filePath()))
            sauvegardes.append(
                {info.filePath(), info.lastModified(), compterFiches(info.filePath())});
    }
    return sauvegardes;
}

} // namespace SauvegardesBase

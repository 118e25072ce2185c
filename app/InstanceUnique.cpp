#include "app/InstanceUnique.h"

#include "catalogue/RaisonsFrancaises.h"
#include "catalogue/RepertoireDonnees.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStorageInfo>
#include <QThread>

#include <cerrno>

#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A run killed between creating its lock and writing its number in it leaves a file QLockFile
// never takes for stale, and the folder would stay closed for good. Such a file has no number and
// nobody holds its native lock (the holder keeps one for its whole life). A run that is just
// starting writes its number within the instant, so the file must also have stayed so for a
// while: a fresh one is waited on for that long before it is judged.
constexpr qint64 attenteVerrouVide = 1000;

bool verrouAbandonne(const QLockFile &verrou)
{
    for (;;) {
        QFile fichier(verrou.fileName());
        if (!fichier.open(QIODevice::ReadOnly))
            return false;
        qint64 pid = 0;
        QString hote;
        QString programme;
        if (verrou.getLockInfo(&pid, &hote, &programme))
            return false; // QLockFile judges a lock it can read
        if (::flock(fichier.handle(), LOCK_SH | LOCK_NB) != 0)
            return false; // a live holder
        ::flock(fichier.handle(), LOCK_UN);
        const qint64 age = fichier.fileTime(QFileDevice::FileModificationTime)
                               .msecsTo(QDateTime::currentDateTime());
        if (age >= attenteVerrouVide || age < -attenteVerrouVide)
            return true;
        QThread::msleep(50);
    }
}

} // namespace

InstanceUnique::InstanceUnique(const QString &repertoire, QObject *parent)
    : QObject(parent)
    , m_repertoire(QFileInfo(repertoire).absoluteFilePath())
    , m_essaiEcriture([](const QString &dossier) {
        // About the size of the lock's content: a write needs a block even when a new name
        // still finds room.
        const int erreur = RepertoireDonnees::essaiEcriture(dossier, 64);
        return erreur == 0 && QStorageInfo(dossier).bytesAvailable() == 0 ? ENOSPC : erreur;
    })
    , m_verrou(QDir(repertoire).filePath(u"kinolux.lock"_s))
{
    // Only a lock whose process is gone is stale: a run may stay open for days.
    m_verrou.setStaleLockTime(0);
}

InstanceUnique::~InstanceUnique() = default;

QString InstanceUnique::nomServeur(const QString &repertoire)
{
    QString canonique = QFileInfo(repertoire).canonicalFilePath();
    if (canonique.isEmpty())
        canonique = QFileInfo(repertoire).absoluteFilePath();
    const QByteArray empreinte = QCryptographicHash::hash(
        canonique.toUtf8() + '\n' + QByteArray::number(getuid()), QCryptographicHash::Sha1);
    return u"kinolux-"_s + QString::fromLatin1(empreinte.toHex().left(20));
}

InstanceUnique::Acces InstanceUnique::acquerir()
{
    if (!m_verrou.tryLock(0) && verrouAbandonne(m_verrou)) {
        // Two starts finding it together: only the one holding the removal lock removes it.
        QLockFile retrait(m_verrou.fileName() + u".rmlock"_s);
        if (retrait.tryLock(0) && verrouAbandonne(m_verrou))
            QFile::remove(m_verrou.fileName());
    }
    if (!m_verrou.isLocked() && !m_verrou.tryLock(0)) {
        // Only a lock that is there is held by a run; any other failure is the folder's.
        return m_verrou.error() == QLockFile::LockFailedError ? Acces::Occupe : diagnostiquer();
    }
    ecouter();
    return Acces::Pris;
}

InstanceUnique::Acces InstanceUnique::acquerirSansVerrou()
{
    // A run on the folder listens; nobody answering, this one does. Two read-only starts racing
    // could both run: neither writes anything.
    QLocalSocket essai;
    essai.connectToServer(nomServeur(m_repertoire));
    if (essai.waitForConnected(1000))
        return Acces::Occupe;
    ecouter();
    return Acces::Pris;
}

void InstanceUnique::appeler() const
{
    // A run that is still starting may not listen yet; the lock says enough either way.
    QLocalSocket appel;
    appel.connectToServer(nomServeur(m_repertoire));
    if (appel.waitForConnected(1000)) {
        appel.write("devant\n");
        appel.waitForBytesWritten(1000);
        appel.disconnectFromServer();
    }
}

QString InstanceUnique::message(Acces acces) const
{
    const QString dossier = QDir::toNativeSeparators(m_repertoire);
    switch (acces) {
    case Acces::Pris:
        break;
    case Acces::Occupe:
        return u"Kinolux est déjà ouvert sur ce catalogue."_s;
    case Acces::DisquePlein:
        return u"Le disque du dossier « %1 » est plein : Kinolux ne peut pas y écrire son verrou "
               "(kinolux.lock). Libérez de la place puis relancez Kinolux."_s.arg(dossier);
    case Acces::DossierProtege:
        return u"Le dossier « %1 » est en lecture seule : Kinolux ne peut pas y écrire son "
               "verrou (kinolux.lock). Rendez-le accessible en écriture puis relancez Kinolux."_s
                   .arg(dossier);
    case Acces::Impossible:
        return u"Kinolux ne peut pas écrire son verrou (kinolux.lock) dans le dossier « %1 » : "
               "%2. Relancez Kinolux une fois le problème réglé."_s.arg(
                   dossier, m_erreur != 0 ? RaisonsFrancaises::systeme(m_erreur)
                                          : u"la cause n'en est pas connue"_s);
    }
    return {};
}

void InstanceUnique::definirEssaiEcriture(EssaiEcriture essai)
{
    m_essaiEcriture = std::move(essai);
}

InstanceUnique::Acces InstanceUnique::diagnostiquer()
{
    m_erreur = m_essaiEcriture(m_repertoire);
    if (m_erreur == 0 && m_verrou.error() == QLockFile::PermissionError)
        m_erreur = EACCES;
    switch (m_erreur) {
    case ENOSPC:
    case EDQUOT:
        return Acces::DisquePlein;
    case EACCES:
    case EPERM:
    case EROFS:
        return Acces::DossierProtege;
    default:
        return Acces::Impossible;
    }
}

void InstanceUnique::ecouter()
{
    const QString nom = nomServeur(m_repertoire);
    // A socket file left by a run that died would refuse the new server.
    QLocalServer::removeServer(nom);
    m_serveur = new QLocalServer(this);
    m_serveur->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_serveur, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *appel = m_serveur->nextPendingConnection()) {
            connect(appel, &QLocalSocket::disconnected, appel, &QObject::deleteLater);
            const auto lire = [this, appel] {
                if (appel->readAll().contains("devant"))
                    emit appelee();
            };
            connect(appel, &QLocalSocket::readyRead, this, lire);
            if (appel->bytesAvailable() > 0)
                lire();
        }
    });
    m_serveur->listen(nom);
}

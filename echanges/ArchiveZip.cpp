/*
 * Reads entries out of a zip archive through libzip, opened read-only either over a byte buffer
 * that the object keeps or straight from a path, and turns each libzip failure into an Erreur
 * naming the archive. Every read starts with index, which maps an entry name to libzip's index and
 * throws when the entry is absent. tailleAnnoncee reports the directory's size. inflater
 * decompresses in chunks into a growing buffer and stops after a given byte count, which lets lire
 * and lireDebut cap the output without relying on that size. The destructor discards the handle,
 * so nothing is ever written back.
 */
#include "echanges/ArchiveZip.h"

#include "catalogue/Erreur.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QString texteErreur(zip_error_t *erreur)
{
    return QString::fromUtf8(zip_error_strerror(erreur));
}

} // namespace

ArchiveZip::ArchiveZip(QByteArray octets, const QString &nom)
    : m_octets(std::move(octets))
    , m_nom(nom)
{
    zip_error_t erreur;
    zip_error_init(&erreur);
    // The last-but-one argument is 0, so libzip never frees m_octets. The destructor discards the
    // archive before the members are destroyed, which keeps the buffer alive for as long as libzip
    // reads it.
    zip_source_t *source =
        zip_source_buffer_create(m_octets.constData(), zip_uint64_t(m_octets.size()), 0, &erreur);
    // When zip_open_from_source fails, the source stays the caller's to free, which is why it is
    // freed on this path only.
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &erreur) : nullptr;
    if (!archive) {
        // The message is copied out before zip_error_fini releases the error that holds it.
        const QString raison = texteErreur(&erreur);
        zip_error_fini(&erreur);
        if (source)
            zip_source_free(source);
        throw Erreur(u"Le fichier %1 n'est pas une archive zip lisible (%2)."_s.arg(nom, raison));
    }
    zip_error_fini(&erreur);
    m_archive = archive;
}

ArchiveZip::ArchiveZip(const QString &chemin)
    : m_nom(QFileInfo(chemin).fileName())
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(chemin).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t erreur;
        zip_error_init_with_code(&erreur, code);
        const QString raison = texteErreur(&erreur);
        zip_error_fini(&erreur);
        throw Erreur(u"Le fichier %1 n'est pas une archive zip lisible (%2)."_s.arg(m_nom, raison));
    }
    m_archive = archive;
}

ArchiveZip::~ArchiveZip()
{
    if (m_archive)
        zip_discard(m_archive);
}

bool ArchiveZip::estZip(QByteArrayView debut)
{
    // Either the local file header's mark or the end-of-central-directory mark, which is how an
    // archive with no entries begins.
    return debut.startsWith("PK\x03\x04") || debut.startsWith("PK\x05\x06");
}

bool ArchiveZip::contient(const QString &entree) const
{
    // The name is matched as UTF-8 with no flags, so the match is exact and case-sensitive.
    return zip_name_locate(m_archive, entree.toUtf8().constData(), 0) >= 0;
}

qint64 ArchiveZip::index(const QString &entree) const
{
    const zip_int64_t index = zip_name_locate(m_archive, entree.toUtf8().constData(), 0);
    if (index < 0)
        throw Erreur(u"L'archive %1 ne contient pas %2."_s.arg(m_nom, entree));
    return index;
}

qint64 ArchiveZip::tailleAnnoncee(const QString &entree) const
{
    zip_stat_t infos;
    zip_stat_init(&infos);
    // Returns -1 when the stat call fails, when it carries no size, or when the size does not fit
    // a qint64. An absent entry never gets here, because index throws first.
    if (zip_stat_index(m_archive, zip_uint64_t(index(entree)), 0, &infos) == 0 &&
        (infos.valid & ZIP_STAT_SIZE) &&
        infos.size <= zip_uint64_t(std::numeric_limits<qint64>::max()))
        return qint64(infos.size);
    return -1;
}

QByteArray ArchiveZip::inflater(const QString &entree, qint64 nombre, qint64 annonce) const
{
    zip_file_t *fichier = zip_fopen_index(m_archive, zip_uint64_t(index(entree)), 0);
    if (!fichier)
        throw Erreur(u"%1 dans l'archive %2 ne peut pas être lu (%3)."_s.arg(
            entree, m_nom, texteErreur(zip_get_error(m_archive))));
    QByteArray octets;
    // The announced size only sizes the first allocation, and never past 64 MB.
    octets.reserve(qsizetype(std::clamp<qint64>(annonce, 0, std::min<qint64>(nombre, 64LL << 20))));
    constexpr qsizetype k_morceau = 1 << 20;
    while (octets.size() < nombre) {
        const qsizetype avant = octets.size();
        qsizetype morceau = qsizetype(std::min<qint64>(k_morceau, nombre - avant));
        // Up to the announced size and one byte more, which tells an entry that lied: a small
        // entry costs no large block.
        if (annonce >= avant)
            morceau = qsizetype(std::min<qint64>(morceau, annonce - avant + 1));
        octets.resize(avant + morceau);
        const zip_int64_t lus = zip_fread(fichier, octets.data() + avant, zip_uint64_t(morceau));
        if (lus < 0) {
            const QString raison = texteErreur(zip_file_get_error(fichier));
            // The file is closed before the throw, so a damaged entry leaves no open handle.
            zip_fclose(fichier);
            throw Erreur(u"%1 dans l'archive %2 est abîmé (%3)."_s.arg(entree, m_nom, raison));
        }
        // The buffer shrinks back to the bytes actually inflated. A read of 0 means the entry has
        // ended.
        octets.resize(avant + qsizetype(lus));
        if (lus == 0)
            break;
    }
    zip_fclose(fichier);
    return octets;
}

QByteArray ArchiveZip::lire(const QString &entree, qint64 plafond) const
{
    const auto trop = [&] {
        return Erreur(u"%1 dans l'archive %2 dépasse %3 Mo une fois décompressé : "
                      u"il n'est pas lu."_s.arg(entree, m_nom)
                          .arg(plafond >> 20));
    };
    // An unknown size (-1) never exceeds the cap, so such an entry is always inflated and
    // measured.
    const qint64 annonce = tailleAnnoncee(entree);
    if (annonce > plafond)
        throw trop();
    // One byte past the cap tells it is passed.
    QByteArray octets = inflater(entree, plafond + 1, annonce);
    if (octets.size() > plafond)
        throw trop();
    return octets;
}

QByteArray ArchiveZip::lireDebut(const QString &entree, qint64 nombre) const
{
    // An unknown size stays -1 through std::min, so nothing is reserved ahead.
    return inflater(entree, nombre, std::min(nombre, tailleAnnoncee(entree)));
}

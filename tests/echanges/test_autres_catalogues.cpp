/*
 * Tests the import of other film catalogues (Tellico, GCstar, Ant Movie Catalog, Kodi): detecting
 * the format from the bytes, mapping each field onto a TFicheFilm, finding covers and capping
 * them, reading mixed or declared encodings, naming cards against the existing catalogue, and
 * rejecting bad files with a message. The helpers at the top build inputs in a temporary folder:
 * plain files, zip archives through libzip, a streamed zip of blanks that inflates far beyond its
 * size, an archive whose headers state a false size, and generated JPEG and PNG pictures. Most
 * tests call importer and inspect the returned Import: its cards, its covers by index, and its
 * remarks and unread entries. Others call detecter, copierCouvertures, ArchiveZip or texteBrut
 * directly.
 */
#include "catalogue/Erreur.h"
#include "echanges/ArchiveZip.h"
#include "echanges/AutresCatalogues.h"
#include "import/Windows1252.h"
#include "tests/catalogue/OutilsCatalogue.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <cstring>

using namespace Qt::StringLiterals;
using AutresCatalogues::Couverture;
using AutresCatalogues::Format;
using AutresCatalogues::Import;

namespace {

// ---- Files written for the tests

class Dossier
{
public:
    // Resolves a name inside the temporary folder; an empty name gives the folder itself, which
    // the tests pass as the program folder.
    QString chemin(const QString &nom) const { return m_dossier.filePath(nom); }
    QString ecrire(const QString &nom, const QByteArray &octets) const
    {
        const QString fichier = chemin(nom);
        // Creates subfolders such as films_files or films.xml_pics on the way, so a cover can be
        // placed beside a catalogue.
        QDir().mkpath(QFileInfo(fichier).absolutePath());
        QFile f(fichier);
        if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
            throw std::runtime_error("cannot write test file");
        return fichier;
    }

private:
    // Removed with its content when the Dossier goes out of scope.
    QTemporaryDir m_dossier;
};

// Entry name inside the archive, and its bytes; the pointer and the bytes must stay valid until
// zip_close.
struct EntreeZip
{
    const char *nom;
    QByteArray octets;
};

// A zip archive of these entries, written by libzip.
QString ecrireZip(const QString &chemin, const std::vector<EntreeZip> &entrees)
{
    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive even when the file exists.
    zip_t *archive =
        zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        throw std::runtime_error("zip_open");
    for (const EntreeZip &entree : entrees) {
        // The last argument 0 tells libzip not to free the buffer, which stays owned by entrees;
        // libzip reads it only at zip_close.
        zip_source_t *source =
            zip_source_buffer(archive, entree.octets.constData(), entree.octets.size(), 0);
        if (!source || zip_file_add(archive, entree.nom, source, ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("zip_file_add");
    }
    if (zip_close(archive) < 0)
        throw std::runtime_error("zip_close");
    return chemin;
}

// `taille` blanks produced as libzip asks for them, never held in memory at once.
struct Blancs
{
    // Starts with nothing produced; zip_error_init gives the ERROR command a valid error to
    // report.
    explicit Blancs(zip_uint64_t t)
        : taille(t)
    {
        zip_error_init(&erreur);
    }
    ~Blancs() { zip_error_fini(&erreur); }
    Blancs(const Blancs &) = delete;
    Blancs &operator=(const Blancs &) = delete;

    zip_uint64_t taille;
    // Bytes handed out since the last open; it bounds each read by what is left of taille.
    zip_uint64_t donnes = 0;
    zip_error_t erreur;
};

// Source callback for libzip: it answers each command on the Blancs passed as user data, so the
// whole entry is produced without ever being held in memory.
zip_int64_t blancs(void *utilisateur, void *donnees, zip_uint64_t longueur, zip_source_cmd_t ordre)
{
    auto *source = static_cast<Blancs *>(utilisateur);
    switch (ordre) {
    // Opening again restarts the count, so libzip can read the data more than once.
    case ZIP_SOURCE_OPEN:
        source->donnes = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Never more than what remains: once donnes reaches taille, n is 0 and libzip sees the end
        // of the data.
        const zip_uint64_t n = std::min(longueur, source->taille - source->donnes);
        std::memset(donnees, ' ', n);
        source->donnes += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    // Announces only the size, so libzip knows the inflated length in advance; the rest of the
    // stat stays cleared by zip_stat_init.
    case ZIP_SOURCE_STAT: {
        auto *infos = static_cast<zip_stat_t *>(donnees);
        zip_stat_init(infos);
        infos->size = source->taille;
        infos->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        // Copies the stored error into libzip's buffer.
        return zip_error_to_data(&source->erreur, donnees, longueur);
    case ZIP_SOURCE_SUPPORTS:
        // Lists every command handled above; the -1 ends the list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        // Any other command is refused.
        return -1;
    }
}

// A zip bomb: one entry of `taille` blanks, deflated to a few megabytes.
QString ecrireBombe(const QString &chemin, const char *nom, zip_uint64_t taille)
{
    int code = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // libzip pulls the data during zip_close, so this source must live until that call returns,
    // which it does as a local here.
    Blancs source{taille};
    zip_source_t *zs = zip_source_function(archive, blancs, &source);
    const zip_int64_t index = zip_file_add(archive, nom, zs, 0);
    // Deflate at level 1: a long run of blanks still shrinks to a few megabytes, for example 1 GiB
    // below 16 MiB in the test.
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    if (zip_close(archive) < 0)
        throw std::runtime_error("zip_close");
    return chemin;
}

// Writes `taille` as the inflated size of every entry, in the local headers and the central
// directory: an archive that lies about what it holds.
QByteArray mentirSurLaTaille(QByteArray zip, quint32 taille)
{
    // Writes taille as four little-endian bytes, the order in which zip headers store sizes.
    const auto ecrire = [&](qsizetype position) {
        for (int i = 0; i < 4; ++i)
            zip[position + i] = char((taille >> (8 * i)) & 0xFF);
    };
    // In each local header, the uncompressed size is the 4 bytes at offset 22 from its signature.
    for (qsizetype i = zip.indexOf("PK\x03\x04"); i >= 0; i = zip.indexOf("PK\x03\x04", i + 4))
        ecrire(i + 22);
    // In each central directory record, the uncompressed size sits at offset 24.
    for (qsizetype i = zip.indexOf("PK\x01\x02"); i >= 0; i = zip.indexOf("PK\x01\x02", i + 4))
        ecrire(i + 24);
    return zip;
}

// ---- Importing

const TFicheFilm *aucune(const QString &)
{
    // A lookup that finds no card, so no entry counts as already in the catalogue.
    return nullptr;
}

// Imports with no progress report and the default cover limits.
Import importer(const QString &chemin, const AutresCatalogues::TrouverFiche &trouver = aucune)
{
    return AutresCatalogues::importer(chemin, trouver);
}

QString erreurImport(const QString &chemin)
{
    // Returns the error message the import raised, or an empty string when it went through.
    return texteErreur([&] { importer(chemin); });
}

const TFicheFilm &seule(const Import &import)
{
    // Throws unless exactly one card came in, so a test reading a single card's fields never reads
    // past the list.
    if (import.fiches.size() != 1)
        throw std::runtime_error("one card expected");
    return *import.fiches.front();
}

// Used both as the start of generated Tellico files and as a header that format detection must
// recognise.
const QByteArray k_enteteTellico =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE tellico PUBLIC '-//Robby Stephenson/DTD Tellico V11.0//EN' "
    "'http://periapsis.org/tellico/dtd/v11/tellico.dtd'>\n"
    "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n";

QByteArray tellico(const QByteArray &collection)
{
    return k_enteteTellico + collection + "\n</tellico>\n";
}

// A film collection (type 3) declaring a custom origtitle field; contenu adds the entries and any
// images.
QByteArray collectionFilms(const QByteArray &contenu)
{
    return tellico("<collection title=\"Mes films\" type=\"3\">\n"
                   " <fields><field name=\"_default\"/>\n"
                   "  <field name=\"origtitle\" title=\"Original Title\" category=\"General\" "
                   "type=\"1\" flags=\"8\" format=\"1\"/></fields>\n" +
                   contenu + "\n</collection>");
}

// A picture of `cote` pixels a side as a program saves it, of noise that does not compress.
QByteArray image(const char *format, int cote = 8)
{
    // Random pixels do not compress, so file size grows with the side: 8 pixels stays small, while
    // 64 pixels makes a large PNG.
    QImage image(cote, cote, QImage::Format_RGB32);
    // A fixed seed gives the same pixels each call, so pictures made twice compare equal byte for
    // byte.
    QRandomGenerator tirage(7);
    // Each pixel sets the alpha byte high, so it is opaque.
    for (int y = 0; y < cote; ++y)
        for (int x = 0; x < cote; ++x)
            image.setPixel(x, y, tirage.generate() | 0xFF000000);
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    // Returns false when the format is unknown to the build.
    if (!image.save(&tampon, format))
        throw std::runtime_error("cannot write test picture");
    return octets;
}

const QByteArray &jpeg()
{
    // Built once and shared, so every test that compares copied cover bytes with jpeg() compares
    // against the same bytes.
    static const QByteArray octets = image("JPEG");
    return octets;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The format told by the content

TEST(AutresCatalogues, LeFormatSeDeduitDuContenu)
{
    // Only the first bytes are given: the zip signature, an XML declaration and root element, or a
    // byte-order mark are enough to choose a format.
    const struct
    {
        QByteArray debut;
        Format format;
    } lignes[] = {
        {"PK\x03\x04\x14\x00"_ba, Format::Tellico},
        {k_enteteTellico, Format::Tellico},
        {"<?xml version=\"1.0\"?><bookcase syntaxVersion=\"5\">", Format::Tellico},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<collection type=\"GCfilms\">", Format::GCstar},
        {"<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"no\"?>\n<!-- export -->\n"
         "<AntMovieCatalog Format=\"42\">",
         Format::AntMovieCatalog},
        {"<!DOCTYPE videodb [ <!ELEMENT videodb ANY> ]>\n<videodb><version>1</version>",
         Format::Kodi},
        {QByteArray("\xFF\xFE<\0v\0i\0d\0e\0o\0d\0b\0>\0", 18), Format::Kodi},
    };
    for (const auto &ligne : lignes)
        EXPECT_EQ(AutresCatalogues::detecter(ligne.debut, u"f"_s), ligne.format)
            << ligne.debut.toStdString();

    // Each refused start must produce an error whose text contains the given fragment.
    const struct
    {
        QByteArray debut;
        const char16_t *message;
    } refus[] = {
        {"<?xml version=\"1.0\"?><movie><title>Brazil</title></movie>", u"n'est ni une"},
        {"GCfilms|1.0|\n", u"ancien format de GCstar"},
        {"Titre;Année\nBrazil;1985\n", u"n'est ni une"},
    };
    for (const auto &ligne : refus)
        EXPECT_TRUE(texteErreur([&] {
                        AutresCatalogues::detecter(ligne.debut, u"f"_s);
                    }).contains(QString::fromUtf16(ligne.message)))
            << ligne.debut.toStdString();
}

// ---------------------------------------------------------------------------------------------
// Tellico

TEST(AutresCatalogues, TellicoDansSonArchiveDonneChaqueChamp)
{
    Dossier dossier;
    // One entry with every field mapped, and an image list naming the cover stored in the archive.
    const QByteArray xml = collectionFilms(
        " <entry id=\"1\">\n"
        "  <title>L'Été des Lucioles</title><origtitle>Summer of Fireflies</origtitle>\n"
        "  <medium>DVD</medium><year>2004</year><running-time>112</running-time>\n"
        "  <genres><genre>Drame</genre><genre>Comédie</genre></genres>\n"
        "  <nationalitys><nationality>France</nationality><nationality>Canada</nationality>"
        "</nationalitys>\n"
        "  <casts><cast><column>Zoé Lefèvre</column><column>Anaïs</column></cast>"
        "<cast><column>François Côté</column><column>Rémi</column></cast></casts>\n"
        "  <directors><director>Émile Bélanger</director></directors>\n"
        "  <studios><studio>Films Québécois</studio><studio>Lucioles Inc.</studio></studios>\n"
        "  <keywords><keyword>été</keyword></keywords>\n"
        "  <plot>Un été à Québec.&lt;br/&gt;Deux enfants &amp;amp; un &lt;i&gt;chien&lt;/i&gt;."
        "</plot>\n"
        "  <rating>4</rating><loaned>true</loaned>\n"
        "  <cover>5d41402abc4b2a76b9719d911017c592.jpeg</cover>\n"
        "  <comments>Très émouvant &amp; drôle</comments>\n"
        " </entry>\n"
        " <images><image id=\"5d41402abc4b2a76b9719d911017c592.jpeg\" format=\"JPEG\" "
        "width=\"300\" height=\"428\"/></images>");
    const QString tc =
        ecrireZip(dossier.chemin(u"films.tc"_s),
                  {{"tellico.xml", xml}, {"images/5d41402abc4b2a76b9719d911017c592.jpeg", jpeg()}});

    // Not const: copierCouvertures below can change the cards.
    Import import = importer(tc);
    EXPECT_EQ(import.format, Format::Tellico);
    const TFicheFilm &fiche = seule(import);
    EXPECT_EQ(fiche.idFilm(), u"L'ÉTé DES LUCIOLES"_s); // only a to z in capitals, as typed
    EXPECT_EQ(fiche.titreFrancais(), u"L'Été des Lucioles"_s);
    EXPECT_EQ(fiche.titreOriginal(), u"Summer of Fireflies"_s);
    EXPECT_EQ(fiche.annee(), u"2004"_s);
    EXPECT_EQ(fiche.duree(), u"112 min"_s);
    EXPECT_EQ(fiche.genres(), (QStringList{u"Drame"_s, u"Comédie"_s}));
    EXPECT_EQ(fiche.nationnalites(), (QStringList{u"France"_s, u"Canada"_s}));
    EXPECT_EQ(fiche.acteurs(), (QStringList{u"Zoé Lefèvre"_s, u"François Côté"_s}));
    EXPECT_EQ(fiche.realisateurs(), QStringList{u"Émile Bélanger"_s});
    EXPECT_EQ(fiche.distributeurFR(), u"Films Québécois, Lucioles Inc."_s);
    EXPECT_EQ(fiche.motsCles(), QStringList{u"été"_s});
    // The plot is escaped twice over: after XML decoding it still holds HTML, and texteBrut turns
    // the <br/> into a line break and drops the <i> tags.
    EXPECT_EQ(fiche.resume(), u"Un été à Québec.\nDeux enfants & un chien."_s);
    EXPECT_EQ(fiche.commentaire(), u"Très émouvant & drôle"_s);
    EXPECT_EQ(fiche.typeSupport(), u"DVD"_s);
    // Tellico's 1-to-5 rating becomes 8 on the card for 4.
    EXPECT_EQ(fiche.niveauPreference(), 8); // 4 of 5
    // The cover is named after the card identifier, with the extension of the picture's type.
    EXPECT_EQ(fiche.cheminImage(), u"IMAGES_FILMS\\L'ÉTé DES LUCIOLES.jpg"_s);
    ASSERT_EQ(import.couvertures.size(), 1u);
    EXPECT_EQ(import.couvertures[0].source, Couverture::Source::Archive);
    EXPECT_TRUE(import.illisibles.isEmpty());
    EXPECT_TRUE(import.remarques.isEmpty());

    // The cover lands in IMAGES_FILMS under the card's name.
    Dossier programme;
    // Copies every cover into IMAGES_FILMS under the given program folder.
    const auto copie = AutresCatalogues::copierCouvertures(import, programme.chemin(u""_s));
    EXPECT_EQ(copie.ecrits, QStringList{fiche.cheminImage()});
    EXPECT_EQ(lireFichier(programme.chemin(u"IMAGES_FILMS/L'ÉTé DES LUCIOLES.jpg"_s)), jpeg());
    // A second copy finds the file there and leaves it.
    const auto encore = AutresCatalogues::copierCouvertures(import, programme.chemin(u""_s));
    EXPECT_TRUE(encore.ecrits.isEmpty());
    ASSERT_EQ(encore.echecs.size(), 1);
    EXPECT_TRUE(encore.echecs[0].raison.contains(u"existe déjà"_s));
    // A card whose cover was not copied loses its image path.
    EXPECT_EQ(import.fiches[0]->cheminImage(), u"-"_s);
}

TEST(AutresCatalogues, TellicoSansLesChampsAbsentsGardeCeuxDUneFicheNeuve)
{
    Dossier dossier;
    const QString fichier = dossier.ecrire(
        u"films.xml"_s, collectionFilms(" <entry id=\"7\"><title>Brazil</title></entry>"));
    // Only a title: every other field keeps the value a new card starts with.
    const Import import = importer(fichier);
    const TFicheFilm &fiche = seule(import);
    EXPECT_EQ(fiche.idFilm(), u"BRAZIL"_s);
    EXPECT_EQ(fiche.annee(), u"-"_s);
    EXPECT_EQ(fiche.duree(), u"-"_s);
    EXPECT_EQ(fiche.resume(), u"-"_s);
    EXPECT_EQ(fiche.cheminImage(), u"-"_s);
    // 5 is the rating a new card has when the entry gives none.
    EXPECT_EQ(fiche.niveauPreference(), 5);
    // The medium name defaults to "DVD" followed by the title.
    EXPECT_EQ(fiche.nomSupport(), u"DVD Brazil"_s);
    EXPECT_TRUE(fiche.genres().isEmpty());
}

TEST(AutresCatalogues, TellicoEnXmlSimpleAvecImageInclueEtAutreEchelle)
{
    Dossier dossier;
    // Plain XML rather than an archive, with a rating field declared on a 1-to-10 scale and a
    // field for the original title under another name.
    const QByteArray xml = tellico(
        "<collection title=\"Films\" type=\"3\"><fields><field name=\"_default\"/>"
        "<field name=\"rating\" title=\"Note\" type=\"14\"><prop name=\"maximum\">10</prop>"
        "<prop name=\"minimum\">1</prop></field>"
        "<field name=\"titre-vo\" title=\"Titre original\" type=\"1\"/></fields>"
        "<entry id=\"1\"><title>Brazil</title><titre-vo>Brazil VO</titre-vo><rating>7</rating>"
        "<cover>abc.png</cover></entry>"
        "<images><image id=\"abc.png\" format=\"PNG\">" +
        jpeg().toBase64() + "</image></images></collection>");
    const Import import = importer(dossier.ecrire(u"films.tc"_s, xml));
    const TFicheFilm &fiche = seule(import);
    // On a 1-to-10 scale the 7 is taken as it is, unlike the 1-to-5 default.
    EXPECT_EQ(fiche.niveauPreference(), 7);
    EXPECT_EQ(fiche.titreOriginal(), u"Brazil VO"_s);
    EXPECT_EQ(fiche.cheminImage(), u"IMAGES_FILMS\\BRAZIL.jpg"_s); // a JPEG named .png
    // The picture comes from the base64 text inside the XML, so it is kept as bytes in the cover.
    EXPECT_EQ(import.couvertures[0].source, Couverture::Source::Incluse);
    EXPECT_EQ(import.couvertures[0].octets, jpeg());
}

TEST(AutresCatalogues, TellicoImagesDansLeDossierVoisinEtNomsSuspects)
{
    Dossier dossier;
    // Covers for a plain file are looked up in the folder named after it with "_files".
    dossier.ecrire(u"films_files/a.jpeg"_s, jpeg());
    const QString fichier = dossier.ecrire(
        u"films.tc"_s, collectionFilms("<entry id=\"1\"><title>Alpha</title><cover>a.jpeg</cover>"
                                       "</entry>"
                                       "<entry id=\"2\"><title>Beta</title>"
                                       "<cover>../../secret.jpeg</cover></entry>"
                                       "<entry id=\"3\"><title>Gamma</title>"
                                       "<cover>perdue.jpeg</cover></entry>"));
    // Entry 2 points outside that folder and entry 3 at a missing file; neither gets a cover.
    const Import import = importer(fichier);
    ASSERT_EQ(import.fiches.size(), 3u);
    EXPECT_EQ(import.couvertures[0].source, Couverture::Source::Fichier);
    EXPECT_EQ(import.couvertures[0].chemin, dossier.chemin(u"films_files/a.jpeg"_s));
    EXPECT_EQ(import.couvertures[1].source, Couverture::Source::Aucune);
    EXPECT_EQ(import.fiches[1]->cheminImage(), u"-"_s);
    EXPECT_EQ(import.couvertures[2].source, Couverture::Source::Aucune);
    // Each skipped cover adds one remark, labelled with the entry's number and title.
    ASSERT_EQ(import.remarques.size(), 2);
    EXPECT_EQ(import.remarques[0].entree, u"entrée 2 (Beta)"_s);
    EXPECT_EQ(import.remarques[1].entree, u"entrée 3 (Gamma)"_s);
}

namespace {

// A JPEG whose frame header says `cote` pixels a side.
QByteArray jpegDeclarant(quint16 cote)
{
    // Copies the shared JPEG so that the cached bytes stay untouched.
    QByteArray octets = jpeg();
    const qsizetype sof = octets.indexOf("\xFF\xC0");
    if (sof < 0)
        throw std::runtime_error("no frame header");
    // In a baseline frame header the height and then the width follow the marker at offsets 5 and
    // 7, each as two big-endian bytes.
    for (const qsizetype place : {sof + 5, sof + 7}) {
        octets[place] = char(cote >> 8);
        octets[place + 1] = char(cote & 0xFF);
    }
    return octets;
}

// A JPEG whose frame header comes after 320 KB of metadata, as a camera's may.
QByteArray jpegApresMetadonnees()
{
    // Five APP2 segments of the largest length, 0xFFFF, each followed by 0xFFFD bytes of filler,
    // for about 320 KB before the frame header.
    QByteArray segments;
    for (int i = 0; i < 5; ++i)
        segments += "\xFF\xE2\xFF\xFF"_ba + QByteArray(0xFFFD, char('a' + i));
    // Inserted after the two-byte start marker, so the file remains a JPEG in order.
    return QByteArray(jpeg()).insert(2, segments);
}

} // namespace

TEST(AutresCatalogues, LesCouverturesSontDesImagesPlafonneesAvantDEtreCopiees)
{
    // Where each cover is stored: in the archive, as base64 in the XML, or in the neighbouring
    // folder; the last is changed on disk after the import.
    enum Ou
    {
        DansLArchive,
        Incluse,
        AuDossier,
        RemplaceeApresLecture
    };
    // A shell script used as cover bytes; it must be refused as not being a picture and is never
    // run.
    const QByteArray script = "#!/bin/sh\nrm -rf \"$HOME\"\n";
    // One row per entry, in entry order; a row with a reason expects the cover refused with that
    // remark.
    const struct
    {
        const char *titre;
        const char *nom;
        QByteArray octets;
        Ou ou;
        const char16_t *raison; // nullptr: copied, with this extension
        const char16_t *extension;
    } lignes[] = {
        {"Alpha", "a.jpeg", jpeg(), DansLArchive, nullptr, u".jpg"},
        {"Beta", "b.jpeg", image("PNG"), DansLArchive, nullptr, u".png"},
        {"Gamma", "lanceur.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c 'x'\n",
         DansLArchive, u"ce n'est pas une image", nullptr},
        {"Delta", "script.sh", script, AuDossier, u"ce n'est pas une image", nullptr},
        {"Epsilon", "zeros.jpeg", QByteArray(2 << 20, '\0'), DansLArchive, u"plus de 1 Mo",
         nullptr},
        {"Zeta", "zeta.jpeg", jpegDeclarant(60000), Incluse, u"image démesurée (60000 × 60000)",
         nullptr},
        {"Iota", "iota.jpeg", jpegApresMetadonnees(), DansLArchive, nullptr, u".jpg"},
        {"Kappa", "kappa.jpg", jpeg(), RemplaceeApresLecture, nullptr, u".jpg"},
        // Past what is left once the covers above are counted; the next one still fits.
        {"Eta", "grande.png", image("PNG", 64), DansLArchive, u"place insuffisante", nullptr},
        {"Theta", "theta.png", image("PNG", 2), DansLArchive, nullptr, u".png"},
    };
    Dossier dossier;
    QByteArray entrees;
    QByteArray incluses;
    std::vector<EntreeZip> zip;
    std::vector<QByteArray> noms;
    // zip keeps pointers into the elements of noms, so reserving up front keeps them from moving
    // while more are added.
    noms.reserve(std::size(lignes));
    qint64 copiees = 0;
    for (size_t i = 0; i < std::size(lignes); ++i) {
        const auto &ligne = lignes[i];
        entrees += "<entry id=\"" + QByteArray::number(qulonglong(i + 1)) + "\"><title>" +
                   ligne.titre + "</title><cover>" + ligne.nom + "</cover></entry>\n";
        // emplace_back returns the stored name, whose bytes then stay valid until ecrireZip has
        // finished.
        if (ligne.ou == DansLArchive)
            zip.push_back({noms.emplace_back("images/"_ba + ligne.nom).constData(), ligne.octets});
        else if (ligne.ou == Incluse)
            incluses +=
                "<image id=\""_ba + ligne.nom + "\">" + ligne.octets.toBase64() + "</image>";
        else
            dossier.ecrire(u"films_files/"_s + QLatin1StringView(ligne.nom), ligne.octets);
        // Sums the bytes of every cover expected to pass, Kappa included, since the import still
        // accepts it.
        if (!ligne.raison)
            copiees += ligne.octets.size();
    }
    zip.push_back({"tellico.xml", collectionFilms(entrees + "<images>" + incluses + "</images>")});
    const QString tc = ecrireZip(dossier.chemin(u"films.tc"_s), zip);

    // 1 MiB per cover and copiees in total: after Alpha, Beta, Iota and Kappa, what is left equals
    // Theta's size, so Eta (64 pixels) is refused and Theta (2 pixels) still fits.
    const AutresCatalogues::LimitesCouvertures limites{1 << 20, copiees};
    Import import = AutresCatalogues::importer(tc, aucune, nullptr, limites);
    // A refused cover never costs its card.
    ASSERT_EQ(import.fiches.size(), std::size(lignes)); // every card comes in
    QStringList remarques;
    QStringList attendues;
    for (size_t i = 0; i < std::size(lignes); ++i) {
        const auto &ligne = lignes[i];
        const QString titre = QString::fromLatin1(ligne.titre);
        // Accepted covers get an IMAGES_FILMS path named after the title in capitals, with the
        // extension of the picture's real type.
        EXPECT_EQ(import.fiches[i]->cheminImage(),
                  ligne.raison
                      ? u"-"_s
                      : u"IMAGES_FILMS\\"_s + titre.toUpper() + QString::fromUtf16(ligne.extension))
            << ligne.titre;
        // A refused cover shows as source Aucune, matched against whether the row gives a reason.
        EXPECT_EQ(import.couvertures[i].source == Couverture::Source::Aucune, bool(ligne.raison))
            << ligne.titre;
        // The remark text joins the entry label, the remark prefix and the reason.
        if (ligne.raison)
            attendues.append(u"entrée %1 (%2) : Couverture non copiée : %3"_s.arg(i + 1).arg(
                titre, QString::fromUtf16(ligne.raison)));
    }
    for (const auto &remarque : import.remarques)
        remarques.append(remarque.entree + u" : "_s + remarque.raison);
    EXPECT_EQ(remarques, attendues);

    // What is copied is read again: a picture replaced since the import read it is not copied.
    dossier.ecrire(u"films_files/kappa.jpg"_s, script);
    Dossier programme;
    // The copy reads each cover again, so Kappa is refused now and its card loses the image path.
    const auto copie = AutresCatalogues::copierCouvertures(import, programme.chemin(u""_s));
    QStringList ecrits;
    for (size_t i = 0; i < std::size(lignes); ++i) {
        const auto &ligne = lignes[i];
        if (ligne.ou == RemplaceeApresLecture) {
            EXPECT_EQ(import.fiches[i]->cheminImage(), u"-"_s);
            continue;
        }
        if (ligne.raison)
            continue;
        const QString nom =
            QString::fromLatin1(ligne.titre).toUpper() + QString::fromUtf16(ligne.extension);
        ecrits.append(u"IMAGES_FILMS\\"_s + nom);
        EXPECT_EQ(lireFichier(programme.chemin(u"IMAGES_FILMS/"_s + nom)), ligne.octets)
            << ligne.titre;
    }
    // Written paths keep entry order and omit both refused rows and Kappa.
    EXPECT_EQ(copie.ecrits, ecrits);
    ASSERT_EQ(copie.echecs.size(), 1);
    // A copy failure names the card by its title alone, unlike import remarks.
    EXPECT_EQ(copie.echecs[0].entree, u"Kappa"_s);
    EXPECT_EQ(copie.echecs[0].raison, u"Couverture non copiée : ce n'est pas une image"_s);
    EXPECT_EQ(QDir(programme.chemin(u"IMAGES_FILMS"_s)).entryList(QDir::Files).size(),
              ecrits.size());

    // In the program, the total is also held to a quarter of the space free.
    EXPECT_LE(AutresCatalogues::limitesCouvertures(programme.chemin(u""_s)).total,
              QStorageInfo(programme.chemin(u""_s)).bytesAvailable() / 4);
}

TEST(AutresCatalogues, TellicoDAutreChoseQueDesFilmsEstRefuse)
{
    Dossier dossier;
    // A Tellico collection of type 2, not 3, is refused whole.
    const QString livres = dossier.ecrire(
        u"livres.tc"_s, tellico("<collection title=\"Livres\" type=\"2\"><entry id=\"1\">"
                                "<title>Germinal</title></entry></collection>"));
    EXPECT_EQ(erreurImport(livres), u"Le fichier livres.tc est une collection Tellico de livres, "
                                    u"pas de films : rien n'est importé."_s);
}

// ---------------------------------------------------------------------------------------------
// GCstar

TEST(AutresCatalogues, GCstarDonneChaqueChamp)
{
    Dossier dossier;
    // The cover path is relative to the catalogue's folder.
    dossier.ecrire(u".films_pictures/L__t__des_Lucioles_0.jpg"_s, jpeg());
    const QString fichier = dossier.ecrire(
        u"films.gcs"_s,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<collection type=\"GCfilms\" items=\"3\" version=\"1.7.0\">\n"
        " <information><maxId>3</maxId></information>\n"
        " <item id=\"1\" title=\"L'Été des Lucioles\" original=\"Summer of Fireflies\" "
        "date=\"12/05/2004\" time=\"1h52\" director=\"Émile Bélanger, Luc Côté\" "
        "image=\".films_pictures/L__t__des_Lucioles_0.jpg\" format=\"Blu-ray\" rating=\"7\" "
        "trailer=\"file:///films/L%27%C3%89t%C3%A9.mkv\" seen=\"1\">\n"
        "  <synopsis>&lt;p&gt;Un &lt;b&gt;été&lt;/b&gt; à Québec&lt;/p&gt;&lt;p&gt;Deux "
        "enfants&amp;nbsp;!&lt;/p&gt;</synopsis>\n"
        "  <comment>Très émouvant &amp; drôle</comment>\n"
        "  <genre><line><col>Drame</col></line><line><col>Comédie</col></line></genre>\n"
        "  <country><line><col>France</col></line><line><col>Canada</col></line></country>\n"
        "  <actors><line><col>Zoé Lefèvre</col><col>Anaïs</col></line></actors>\n"
        "  <tags><line><col>été</col></line></tags>\n"
        " </item>\n"
        " <item id=\"2\" title=\"Brazil\" date=\"1985\" time=\"142 mins\" genre=\"Drama, Comedy\" "
        "actors=\"Jonathan Pryce (Sam), Robert De Niro (Tuttle)\" image=\"../ailleurs.jpg\"/>\n"
        " <item id=\"3\" title=\"Sans image\" image=\"images/no.png\"/>\n"
        "</collection>\n");
    // Entry 1 uses child elements for its lists; entry 2 uses the older comma-separated
    // attributes.
    const Import import = importer(fichier);
    EXPECT_EQ(import.format, Format::GCstar);
    ASSERT_EQ(import.fiches.size(), 3u);
    const TFicheFilm &ete = *import.fiches[0];
    EXPECT_EQ(ete.titreOriginal(), u"Summer of Fireflies"_s);
    // The year is taken from the last part of the date.
    EXPECT_EQ(ete.annee(), u"2004"_s);
    // "1h52" is converted to minutes: 60 + 52 = 112.
    EXPECT_EQ(ete.duree(), u"112 min"_s);
    EXPECT_EQ(ete.realisateurs(), (QStringList{u"Émile Bélanger"_s, u"Luc Côté"_s}));
    // The synopsis holds escaped HTML; its paragraphs become lines and its tags are removed.
    EXPECT_EQ(ete.resume(), u"Un été à Québec\nDeux enfants !"_s);
    EXPECT_EQ(ete.commentaire(), u"Très émouvant & drôle"_s);
    EXPECT_EQ(ete.genres(), (QStringList{u"Drame"_s, u"Comédie"_s}));
    EXPECT_EQ(ete.nationnalites(), (QStringList{u"France"_s, u"Canada"_s}));
    // Only the first column of an actor line, the name, is kept; the role is dropped.
    EXPECT_EQ(ete.acteurs(), QStringList{u"Zoé Lefèvre"_s});
    EXPECT_EQ(ete.motsCles(), QStringList{u"été"_s});
    EXPECT_EQ(ete.typeSupport(), u"Blu-ray"_s);
    EXPECT_EQ(ete.niveauPreference(), 7);
    // The trailer's file URL becomes a local path, with percent escapes decoded.
    EXPECT_EQ(ete.cheminFichier(), u"/films/L'Été.mkv"_s);
    EXPECT_EQ(import.couvertures[0].source, Couverture::Source::Fichier);
    EXPECT_EQ(ete.cheminImage(), u"IMAGES_FILMS\\L'ÉTé DES LUCIOLES.jpg"_s);

    // An older file's lists in attributes; a picture outside the folder is not taken.
    const TFicheFilm &brazil = *import.fiches[1];
    EXPECT_EQ(brazil.duree(), u"142 min"_s);
    EXPECT_EQ(brazil.genres(), (QStringList{u"Drama"_s, u"Comedy"_s}));
    // The role in parentheses after each name is removed.
    EXPECT_EQ(brazil.acteurs(), (QStringList{u"Jonathan Pryce"_s, u"Robert De Niro"_s}));
    EXPECT_EQ(import.couvertures[1].source, Couverture::Source::Aucune);
    ASSERT_EQ(import.remarques.size(), 1);
    EXPECT_EQ(import.remarques[0].entree, u"entrée 2 (Brazil)"_s);
    EXPECT_TRUE(import.remarques[0].raison.contains(u"hors du dossier"_s));
    // GCstar's "no picture" is no picture, and no remark.
    EXPECT_EQ(import.couvertures[2].source, Couverture::Source::Aucune);
}

TEST(AutresCatalogues, GCstarAuxEncodagesMelesSeLitLigneALigne)
{
    // One item line whose title is encoded either in UTF-8 or in Windows-1252 by the helpers
    // below.
    const auto item = [](const char16_t *titre, int id) {
        return u"<item id=\"%1\" title=\"%2\"/>\n"_s.arg(id).arg(QString::fromUtf16(titre));
    };
    const auto utf8 = [&](const char16_t *titre, int id) {
        return item(titre, id).toUtf8();
    };
    const auto windows = [&](const char16_t *titre, int id) {
        return Windows1252::encoder(item(titre, id));
    };
    const QByteArray entete = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection "
                              "type=\"GCfilms\">\n";
    const QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<collection "
                              "type=\"GCfilms\">\n";
    const QByteArray fin = "</collection>\n";
    const struct
    {
        const char *cas;
        QByteArray octets;
        QStringList titres;
        // Remark expected for the whole file, or empty when there should be none.
        QString remarque;
    } lignes[] = {
        {"two lines of Windows-1252 among UTF-8",
         entete + utf8(u"L'Été", 1) + windows(u"Noël", 2) + utf8(u"Zoé", 3) +
             windows(u"Œuvre “citée”", 4) + fin,
         {u"L'Été"_s, u"Noël"_s, u"Zoé"_s, u"Œuvre “citée”"_s},
         u"Encodage mêlé : 2 lignes lues en Windows-1252"_s},
        {"one line",
         entete + windows(u"Noël", 1) + utf8(u"Zoé", 2) + fin,
         {u"Noël"_s, u"Zoé"_s},
         u"Encodage mêlé : 1 ligne lue en Windows-1252"_s},
        {"Windows-1252 throughout, undeclared",
         "<collection type=\"GCfilms\">\n" + windows(u"Noël", 1) + windows(u"Zoé", 2) + fin,
         {u"Noël"_s, u"Zoé"_s},
         {}},
        {"UTF-8 throughout",
         entete + utf8(u"Noël", 1) + utf8(u"Zoé", 2) + fin,
         {u"Noël"_s, u"Zoé"_s},
         {}},
        // Declared Latin-1: read whole as such, bytes that would make UTF-8 included.
        {"declared Latin-1",
         latin1 + "<item id=\"1\" title=\"\xC3\xA9t\xE9\"/>\n" + fin,
         {u"Ã©té"_s},
         {}},
    };
    Dossier dossier;
    for (const auto &ligne : lignes) {
        // Reads bytes directly; the path gives the file name used in remarks and the folder for
        // covers.
        const Import import =
            AutresCatalogues::importerOctets(ligne.octets, dossier.chemin(u"films.gcs"_s), aucune);
        QStringList titres;
        for (const auto &fiche : import.fiches)
            titres.append(fiche->titreFrancais());
        EXPECT_EQ(titres, ligne.titres) << ligne.cas;
        QStringList remarques;
        for (const auto &remarque : import.remarques)
            remarques.append(remarque.entree + u" : "_s + remarque.raison);
        // An encoding remark is labelled with the file name rather than an entry.
        EXPECT_EQ(remarques, ligne.remarque.isEmpty()
                                 ? QStringList()
                                 : QStringList{u"films.gcs : "_s + ligne.remarque})
            << ligne.cas;
    }
}

TEST(AutresCatalogues, GCstarDUnAutreModeleEstRefuse)
{
    Dossier dossier;
    const QString fichier =
        dossier.ecrire(u"livres.gcs"_s, "<collection type=\"GCbooks\"><item id=\"1\" "
                                        "title=\"Germinal\"/></collection>");
    // Only the GCfilms model is read; another model's name appears in the error.
    EXPECT_TRUE(erreurImport(fichier).contains(u"collection GCstar « GCbooks », pas de films"_s));
}

// ---------------------------------------------------------------------------------------------
// Ant Movie Catalog

namespace {

QByteArray catalogueAnt(const QString &films, const char *declaration)
{
    // Built as text and then encoded whole with the Windows-1252 encoder, whatever the declaration
    // says.
    const QString texte = u"<?xml version=\"1.0\" encoding=\""_s + QLatin1StringView(declaration) +
                          u"\"?>\n<AntMovieCatalog Format=\"42\" Version=\"4.2.3 (2023-05-19)\" "
                          u"Date=\"02/03/2024 20:15:00\">\n <Catalog><Properties Owner=\"Anne\"/>"
                          u"<Contents>\n"_s +
                          films + u"\n </Contents></Catalog>\n</AntMovieCatalog>\n"_s;
    return Windows1252::encoder(texte);
}

// A full Ant Movie Catalog movie: the actors are separated by "|" with their roles in parentheses,
// the rating uses a decimal comma, and the description marks line breaks with "|".
const QString k_filmAnt =
    u"<Movie Number=\"1\" Checked=\"True\" MediaLabel=\"DVD-001\" MediaType=\"DVD\" "
    u"Date=\"2024-03-02\" Borrower=\"Hélène\" Rating=\"7,5\" OriginalTitle=\"Summer of "
    u"Fireflies\" TranslatedTitle=\"L'Été des Lucioles\" Director=\"Émile Bélanger\" "
    u"Actors=\"Zoé Lefèvre (Anaïs)|François Côté (Rémi)\" Country=\"France, Canada\" "
    u"Year=\"2004\" Length=\"112\" Category=\"Drame, Comédie\" Description=\"Un été à "
    u"Québec.|Deux enfants…\" Comments=\"Très émouvant &amp; drôle\" VideoFormat=\"XviD\" "
    u"FilePath=\"D:\\Films\\L'Été des Lucioles.mkv\" Picture=\"films.xml_pics\\films_1.jpg\"/>"_s;

} // namespace

TEST(AutresCatalogues, AntMovieCatalogEnWindows1252DonneChaqueChamp)
{
    Dossier dossier;
    dossier.ecrire(u"films.xml_pics/films_1.jpg"_s, jpeg());
    const QString fichier = dossier.ecrire(
        u"films.xml"_s,
        catalogueAnt(k_filmAnt + u"\n<Movie Number=\"2\" OriginalTitle=\"Brazil\" "
                                 u"UserRating=\"9\" Rating=\"3\" Picture=\"C:\\Images\\b.jpg\"/>"_s,
                     "windows-1252"));
    // Movie 1 has every field; movie 2 has no translated title, two ratings and a picture at an
    // absolute path.
    const Import import = importer(fichier);
    EXPECT_EQ(import.format, Format::AntMovieCatalog);
    ASSERT_EQ(import.fiches.size(), 2u);
    const TFicheFilm &ete = *import.fiches[0];
    EXPECT_EQ(ete.titreFrancais(), u"L'Été des Lucioles"_s);
    EXPECT_EQ(ete.titreOriginal(), u"Summer of Fireflies"_s);
    EXPECT_EQ(ete.realisateurs(), QStringList{u"Émile Bélanger"_s});
    EXPECT_EQ(ete.acteurs(), (QStringList{u"Zoé Lefèvre"_s, u"François Côté"_s}));
    EXPECT_EQ(ete.nationnalites(), (QStringList{u"France"_s, u"Canada"_s}));
    EXPECT_EQ(ete.genres(), (QStringList{u"Drame"_s, u"Comédie"_s}));
    // The "|" in the description becomes a line break.
    EXPECT_EQ(ete.resume(), u"Un été à Québec.\nDeux enfants…"_s);
    EXPECT_EQ(ete.commentaire(), u"Très émouvant & drôle"_s);
    EXPECT_EQ(ete.annee(), u"2004"_s);
    EXPECT_EQ(ete.duree(), u"112 min"_s);
    EXPECT_EQ(ete.niveauPreference(), 8); // 7,5 rounded
    EXPECT_EQ(ete.nomSupport(), u"DVD-001"_s);
    EXPECT_EQ(ete.typeSupport(), u"DVD"_s);
    EXPECT_EQ(ete.codec(), u"XviD"_s);
    EXPECT_EQ(ete.cheminFichier(), u"D:\\Films\\L'Été des Lucioles.mkv"_s);
    EXPECT_EQ(import.couvertures[0].source, Couverture::Source::Fichier);
    // The picture path, written with a backslash, is found inside the folder beside the catalogue.
    EXPECT_EQ(import.couvertures[0].chemin, dossier.chemin(u"films.xml_pics/films_1.jpg"_s));

    // Without a French title the original one names the card; the owner's rating comes first; a
    // picture on another drive is not taken.
    const TFicheFilm &brazil = *import.fiches[1];
    EXPECT_EQ(brazil.idFilm(), u"BRAZIL"_s);
    EXPECT_EQ(brazil.niveauPreference(), 9);
    EXPECT_EQ(brazil.cheminImage(), u"-"_s);
    ASSERT_EQ(import.remarques.size(), 1);
    // The remark quotes the path that was not taken.
    EXPECT_TRUE(import.remarques[0].raison.contains(u"C:\\Images\\b.jpg"_s));
}

TEST(AutresCatalogues, LEncodageDeclareOuDevineDonneLesMemesAccents)
{
    // Declared as Windows-1252 or Latin-1, or not declared at all, or UTF-8: the same letters.
    const QString film = u"<Movie Number=\"1\" TranslatedTitle=\"Été œuvre “citée”\"/>"_s;
    // The same film in UTF-8, with and without a byte-order mark.
    const QByteArray utf8 = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><AntMovieCatalog>"
                            u"<Catalog><Contents>"_s.toUtf8() +
                            film.toUtf8() + "</Contents></Catalog></AntMovieCatalog>";
    QByteArray sansDeclaration = catalogueAnt(film, "windows-1252");
    // Removes everything up to and including the first newline, which is the XML declaration.
    sansDeclaration.remove(0, sansDeclaration.indexOf('\n') + 1);
    // The ISO-8859-1 file holds bytes from the Windows-1252 encoder, including œ and the curly
    // quotes, and the test still expects those letters.
    const QByteArray fichiers[] = {catalogueAnt(film, "windows-1252"),
                                   catalogueAnt(film, "ISO-8859-1"), sansDeclaration, utf8,
                                   "\xEF\xBB\xBF" + utf8};
    Dossier dossier;
    for (const QByteArray &octets : fichiers) {
        const Import import =
            AutresCatalogues::importerOctets(octets, dossier.chemin(u"films.xml"_s), aucune);
        ASSERT_EQ(import.fiches.size(), 1u) << octets.toStdString();
        EXPECT_EQ(import.fiches[0]->titreFrancais(), u"Été œuvre “citée”"_s)
            << octets.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// Kodi

TEST(AutresCatalogues, KodiVideodbDonneLesFilmsEtLaisseLesSeries)
{
    Dossier dossier;
    dossier.ecrire(u"movies/ete-poster.jpg"_s, jpeg());
    const QString fichier = dossier.ecrire(
        u"videodb.xml"_s,
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<videodb>\n"
        " <version>1</version>\n"
        " <movie>\n"
        "  <title>L'Été des Lucioles</title><originaltitle>Summer of Fireflies</originaltitle>\n"
        "  <ratings><rating name=\"themoviedb\" max=\"5\" default=\"true\"><value>4.0</value>"
        "<votes>12</votes></rating></ratings>\n"
        "  <plot><![CDATA[Un <b>été</b> à Québec…<br>Deux "
        "enfants.]]></plot><runtime>112</runtime>\n"
        "  <genre>Drame / Comédie</genre><country>France</country><country>Canada</country>\n"
        "  <director>Émile Bélanger</director><year>1999</year><premiered>2004-05-12</premiered>\n"
        "  <studio>Films Québécois</studio><tag>DVD</tag>\n"
        "  <actor><name>Zoé Lefèvre</name><role>Anaïs</role><order>0</order></actor>\n"
        "  <filenameandpath>/films/L'Été des Lucioles.mkv</filenameandpath>\n"
        "  <art><poster>movies/ete-poster.jpg</poster></art>\n"
        " </movie>\n"
        " <movie><title>Brazil</title><userrating>9</userrating><year>1985</year>"
        "<path>/films/</path><file>Brazil.mkv</file>"
        "<thumb aspect=\"poster\">http://exemple.invalid/brazil.jpg</thumb></movie>\n"
        " <tvshow><title>Les Revenants</title></tvshow>\n"
        " <paths><path><url>/films/</url></path></paths>\n"
        "</videodb>\n");
    // Two movies come in; the series goes to the unread entries, and the paths section adds
    // nothing.
    const Import import = importer(fichier);
    EXPECT_EQ(import.format, Format::Kodi);
    ASSERT_EQ(import.fiches.size(), 2u);
    const TFicheFilm &ete = *import.fiches[0];
    EXPECT_EQ(ete.titreOriginal(), u"Summer of Fireflies"_s);
    EXPECT_EQ(ete.annee(), u"2004"_s);    // premiered rather than year
    // A value of 4.0 with max 5 gives 8.
    EXPECT_EQ(ete.niveauPreference(), 8); // 4 of 5
    // The CDATA plot is HTML: <b> is dropped and <br> becomes a line break.
    EXPECT_EQ(ete.resume(), u"Un été à Québec…\nDeux enfants."_s);
    EXPECT_EQ(ete.duree(), u"112 min"_s);
    // Kodi separates genres with " / ".
    EXPECT_EQ(ete.genres(), (QStringList{u"Drame"_s, u"Comédie"_s}));
    EXPECT_EQ(ete.nationnalites(), (QStringList{u"France"_s, u"Canada"_s}));
    EXPECT_EQ(ete.distributeurFR(), u"Films Québécois"_s);
    EXPECT_EQ(ete.motsCles(), QStringList{u"DVD"_s});
    EXPECT_EQ(ete.acteurs(), QStringList{u"Zoé Lefèvre"_s});
    EXPECT_EQ(ete.cheminFichier(), u"/films/L'Été des Lucioles.mkv"_s);
    EXPECT_EQ(import.couvertures[0].source, Couverture::Source::Fichier);

    const TFicheFilm &brazil = *import.fiches[1];
    EXPECT_EQ(brazil.niveauPreference(), 9);
    EXPECT_EQ(brazil.annee(), u"1985"_s);
    // Without filenameandpath, the path and file are joined.
    EXPECT_EQ(brazil.cheminFichier(), u"/films/Brazil.mkv"_s);
    EXPECT_EQ(import.couvertures[1].source, Couverture::Source::Aucune); // never fetched

    // A series is reported as unread, named by its title, and makes no card.
    ASSERT_EQ(import.illisibles.size(), 1);
    EXPECT_EQ(import.illisibles[0].entree, u"« Les Revenants »"_s);
    EXPECT_EQ(import.illisibles[0].raison, u"une série, pas un film"_s);
}

// ---------------------------------------------------------------------------------------------
// Identifiers: what is there already, what repeats, remakes

TEST(AutresCatalogues, DejaPresentsRepetesRemakesEtEntreesSansTitre)
{
    Dossier dossier;
    // Entries that clash with the catalogue or with each other: a remake, a film already present,
    // a repeat differing only in case, a different year, no title, and a repeat without a year.
    const QString fichier = dossier.ecrire(
        u"films.gcs"_s, "<collection type=\"GCfilms\">"
                        "<item id=\"1\" title=\"Nosferatu\" date=\"1979\"/>"
                        "<item id=\"2\" title=\"Brazil\" date=\"1985\"/>"
                        "<item id=\"3\" title=\"Alien\" date=\"1979\"/>"
                        "<item id=\"4\" title=\"alien\" date=\"1979\"/>"
                        "<item id=\"5\" title=\"Alien\" date=\"2079\"/>"
                        "<item id=\"6\" date=\"2001\"/>"
                        "<item id=\"7\" title=\"Solaris\"/><item id=\"8\" title=\"Solaris\"/>"
                        "</collection>");
    auto nosferatu = ficheSimple(u"NOSFERATU"_s);
    nosferatu->setAnnee(u"1922"_s);
    auto brazil = ficheSimple(u"BRAZIL"_s);
    brazil->setAnnee(u"1985"_s);
    // The existing catalogue, keyed by identifier, answers the lookup passed to the import.
    const QHash<QString, const TFicheFilm *> catalogue = {{u"NOSFERATU"_s, nosferatu.get()},
                                                          {u"BRAZIL"_s, brazil.get()}};
    const Import import = importer(fichier, [&](const QString &id) { return catalogue.value(id); });
    QStringList ids;
    for (const auto &fiche : import.fiches)
        ids.append(fiche->idFilm());
    // NOSFERATU exists with 1922, so 1979 is added to the name; Alien 2079 gets its year because
    // Alien 1979 came first.
    EXPECT_EQ(ids,
              (QStringList{u"NOSFERATU (1979)"_s, u"ALIEN"_s, u"ALIEN (2079)"_s, u"SOLARIS"_s}));
    EXPECT_EQ(import.fiches[0]->titreFrancais(), u"Nosferatu"_s);
    // Brazil has the same identifier and year as the catalogue's card, so it is skipped and listed
    // here.
    EXPECT_EQ(import.dejaPresents, QStringList{u"BRAZIL"_s});
    // Each identifier met again within the file is listed once and its repeat dropped.
    EXPECT_EQ(import.repetes, (QStringList{u"ALIEN"_s, u"SOLARIS"_s}));
    ASSERT_EQ(import.illisibles.size(), 1);
    EXPECT_EQ(import.illisibles[0].entree, u"entrée 6"_s);
    EXPECT_EQ(import.illisibles[0].raison, u"l'entrée n'a pas de titre"_s);
}

// ---------------------------------------------------------------------------------------------
// Bad input: a clear message, nothing read

TEST(AutresCatalogues, FichiersRefusesAvecUnMessageClair)
{
    Dossier dossier;
    const struct
    {
        const char *nom;
        QByteArray octets;
        const char16_t *message;
    } lignes[] = {
        {"vide.xml", " \n ", u"Le fichier vide.xml est vide."},
        {"coupe.gcs", "<?xml version=\"1.0\"?>\n<collection type=\"GCfilms\">\n<item id=\"1\">",
         u"Le fichier coupe.gcs n'est pas un XML bien formé"},
        {"entites.xml",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE videodb [\n <!ENTITY xxe SYSTEM "
         "\"file:///etc/passwd\">\n]>\n<videodb><movie><title>&xxe;</title></movie></videodb>",
         u"Le fichier entites.xml déclare des entités XML (<!ENTITY …>) : Kinolux ne les lit pas, "
         u"et n'importe pas ce fichier."},
        {"rires.xml",
         "<!DOCTYPE tellico [<!ENTITY a \"ha\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
         "<tellico><collection type=\"3\"><entry><title>&b;</title></entry></collection>"
         "</tellico>",
         u"déclare des entités XML"},
        {"doublon.gcs",
         "<collection type=\"GCfilms\"><item id=\"12\" title=\"A\"/><item id=\"12\" "
         "title=\"B\"/></collection>",
         u"Le fichier doublon.gcs est abîmé : deux entrées portent le numéro 12. Rien n'est "
         u"importé."},
        {"doublon.tc",
         collectionFilms("<entry id=\"3\"><title>A</title></entry><entry id=\"3\"><title>B</title>"
                         "</entry>"),
         u"deux entrées portent le numéro 3"},
        {"doublon.xml",
         catalogueAnt(u"<Movie Number=\"1\" TranslatedTitle=\"A\"/><Movie "
                      u"Number=\"1\" TranslatedTitle=\"B\"/>"_s,
                      "windows-1252"),
         u"deux entrées portent le numéro 1"},
        {"encodage.xml", "<?xml version=\"1.0\" encoding=\"x-inconnu\"?><videodb/>",
         u"est écrit en x-inconnu, un encodage que Kinolux ne lit pas"},
    };
    // Each refusal's message must contain the expected fragment, which is printed with the full
    // message on failure.
    for (const auto &ligne : lignes) {
        const QString fichier = dossier.ecrire(QString::fromLatin1(ligne.nom), ligne.octets);
        const QString message = erreurImport(fichier);
        EXPECT_TRUE(message.contains(QString::fromUtf16(ligne.message)))
            << ligne.nom << ": " << message.toStdString();
    }
}

TEST(AutresCatalogues, UneArchiveQuiNEstPasDeTellicoEstRefusee)
{
    Dossier dossier;
    const QString autre =
        ecrireZip(dossier.chemin(u"photos.tc"_s), {{"images/a.jpeg", jpeg()}, {"lisez.txt", "x"}});
    // A zip archive is accepted only if it holds a collection file.
    EXPECT_EQ(erreurImport(autre),
              u"Le fichier photos.tc est une archive zip sans collection "
              u"Tellico (tellico.xml) : ce n'est pas un fichier de Tellico."_s);
    const QString pasXml =
        ecrireZip(dossier.chemin(u"faux.tc"_s), {{"tellico.xml", "ceci n'est pas du XML"}});
    EXPECT_TRUE(erreurImport(pasXml).contains(u"n'est pas une collection Tellico"_s));
    // An old archive names its collection bookcase.xml.
    const QString ancienne = ecrireZip(
        dossier.chemin(u"ancien.tc"_s),
        {{"bookcase.xml", "<?xml version=\"1.0\"?><bookcase><collection type=\"3\"><entry "
                          "id=\"1\"><title>Brazil</title></entry></collection></bookcase>"}});
    // An archive holding bookcase.xml is read like tellico.xml.
    EXPECT_EQ(seule(importer(ancienne)).idFilm(), u"BRAZIL"_s);
    // Bytes that begin like an archive and are none.
    const QString casse = dossier.ecrire(u"casse.tc"_s, "PK\x03\x04 tronqué"_ba);
    // Starts with the zip signature but is cut off, so it is refused as an unreadable archive.
    EXPECT_TRUE(erreurImport(casse).contains(u"n'est pas une archive zip lisible"_s));
}

TEST(AutresCatalogues, UneBombeZipEstRefuseeAvantDEtreDecompressee)
{
    Dossier dossier;
    // 1 GB of blanks in a few megabytes.
    const QString bombe =
        ecrireBombe(dossier.chemin(u"bombe.tc"_s), "tellico.xml", zip_uint64_t(1) << 30);
    // The whole bomb fits in under 16 MiB on disk.
    EXPECT_LT(QFileInfo(bombe).size(), 16 << 20);
    QElapsedTimer chrono;
    chrono.start();
    // The 256 MB cap is exceeded by the stated size, so the entry is refused without being
    // inflated.
    EXPECT_EQ(erreurImport(bombe), u"tellico.xml dans l'archive bombe.tc dépasse 256 Mo une fois "
                                   u"décompressé : il n'est pas lu."_s);
    // Under a second shows that the 1 GiB is never inflated.
    EXPECT_LT(chrono.elapsed(), 1000);
}

TEST(AutresCatalogues, UneArchiveQuiMentSurSaTailleEstArreteeAuPlafond)
{
    Dossier dossier;
    // 8 MB that the archive says are 100 bytes: the cap is counted on what comes out.
    const QString bombe =
        ecrireBombe(dossier.chemin(u"bombe.zip"_s), "tellico.xml", zip_uint64_t(8) << 20);
    // The stated size becomes 100 bytes while the data still inflates to 8 MiB.
    const QByteArray menteuse = mentirSurLaTaille(lireFichier(bombe), 100);
    // Reads an archive held in memory; the second argument is the name used in messages.
    const ArchiveZip archive(menteuse, u"menteuse.tc"_s);
    // libzip hands out what the data inflates to, past the size announced.
    EXPECT_EQ(texteErreur([&] { archive.lire(u"tellico.xml"_s, 1 << 20); }),
              u"tellico.xml dans l'archive menteuse.tc dépasse 1 Mo une fois décompressé : il "
              u"n'est pas lu."_s);
    // The honest archive is read whole under a cap that fits it.
    const ArchiveZip honnete(lireFichier(bombe), u"honnete.tc"_s);
    // The same 8 MiB entry under a 16 MiB cap is read in full.
    EXPECT_EQ(honnete.lire(u"tellico.xml"_s, 16 << 20).size(), 8 << 20);
}

TEST(AutresCatalogues, CentMilleEntreesSontLues)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<collection type=\"GCfilms\">\n";
    // One hundred thousand items, each with a synopsis and a genre line.
    constexpr int k_nombre = 100000;
    for (int i = 0; i < k_nombre; ++i)
        xml += "<item id=\"" + QByteArray::number(i) + "\" title=\"Film " + QByteArray::number(i) +
               "\" date=\"1990\" time=\"90 min\"><synopsis>Une histoire.</synopsis>"
               "<genre><line><col>Drame</col></line></genre></item>\n";
    xml += "</collection>\n";
    Dossier dossier;
    QElapsedTimer chrono;
    chrono.start();
    const Import import = importer(dossier.ecrire(u"films.gcs"_s, xml));
    EXPECT_EQ(import.fiches.size(), size_t(k_nombre));
    EXPECT_EQ(import.fiches.back()->idFilm(), u"FILM 99999"_s);
    // The whole import must finish within 20 seconds.
    EXPECT_LT(chrono.elapsed(), 20000);
}

// ---------------------------------------------------------------------------------------------
// HTML as plain text

TEST(AutresCatalogues, LeTexteBrutDUnHtml)
{
    // Pairs of HTML input and expected text: line-break and block tags become newlines, other tags
    // are dropped, named and numeric entities are decoded, unknown entities and lone "<" or "&"
    // stay as they are, and surrounding blanks are trimmed.
    const struct
    {
        const char16_t *html;
        const char16_t *texte;
    } lignes[] = {
        {u"Sans balise", u"Sans balise"},
        {u"Un<br>deux<br/>trois<BR />quatre", u"Un\ndeux\ntrois\nquatre"},
        {u"<p>Premier</p><p>Second</p>", u"Premier\nSecond"},
        {u"<b>Gras</b> et <i class=\"x\">penché</i>", u"Gras et penché"},
        {u"A &amp; B &lt;C&gt; &quot;D&quot; &eacute;t&eacute;", u"A & B <C> \"D\" été"},
        {u"&#233;t&#xE9; &#128512;", u"été 😀"},
        {u"a < b et 3<4, &inconnu; & &", u"a < b et 3<4, &inconnu; & &"},
        {u"Un<br><br><br><br>deux  <br>", u"Un\n\ndeux"},
        {u"<div>Liste :<ul><li>un</li><li>deux</li></ul></div>", u"Liste :\nun\ndeux"},
        {u"  <p>  </p>Texte<p></p>  ", u"Texte"},
    };
    // Each line's HTML is printed when its comparison fails.
    for (const auto &ligne : lignes)
        EXPECT_EQ(AutresCatalogues::texteBrut(QString::fromUtf16(ligne.html)),
                  QString::fromUtf16(ligne.texte))
            << QString::fromUtf16(ligne.html).toStdString();
}

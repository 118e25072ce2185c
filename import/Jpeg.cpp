#include "import/Jpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

struct Erreurs
{
    jpeg_error_mgr base;
    std::jmp_buf retour;
};

// libjpeg's default would end the process: go back to the caller instead.
[[noreturn]] void sortir(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Erreurs *>(info->err)->retour, 1);
}

void taire(j_common_ptr)
{
}

} // namespace

namespace Jpeg {

bool enTeteLisible(QByteArrayView octets)
{
    return !taille(octets).isEmpty();
}

QSize taille(QByteArrayView octets)
{
    if (octets.isEmpty())
        return {};
    jpeg_decompress_struct info{};
    Erreurs erreurs{};
    info.err = jpeg_std_error(&erreurs.base);
    erreurs.base.error_exit = sortir;
    erreurs.base.output_message = taire;
    jpeg_create_decompress(&info);
    QSize resultat;
    if (setjmp(erreurs.retour) == 0) {
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(octets.data()),
                     static_cast<unsigned long>(octets.size()));
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK)
            resultat = QSize(int(info.image_width), int(info.image_height));
    }
    jpeg_destroy_decompress(&info);
    // A header that says 0 × 0 is read, yet holds no picture.
    return resultat.isEmpty() ? QSize() : resultat;
}

} // namespace Jpeg

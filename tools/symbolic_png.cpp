// Turns a one-colour symbolic SVG into the pre-drawn symbolic PNG that GTK
// recolours itself (black where the drawing is, its coverage as alpha), so a
// program showing the icon never loads the SVG renderer.
//
//   tamrix_symbolic_png <in.svg> <size> <out.png>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <in.svg> <size> <out.png>\n", argv[0]);
    return 2;
  }
  const int size = std::atoi(argv[2]);
  if (size <= 0) {
    std::fprintf(stderr, "symbolic_png: not a size: %s\n", argv[2]);
    return 2;
  }
  GError* error = nullptr;
  GdkPixbuf* drawn = gdk_pixbuf_new_from_file_at_size(argv[1], size, size, &error);
  if (!drawn) {
    std::fprintf(stderr, "symbolic_png: %s: %s\n", argv[1], error->message);
    return 1;
  }
  GdkPixbuf* image = gdk_pixbuf_add_alpha(drawn, FALSE, 0, 0, 0);
  g_object_unref(drawn);
  // Black stands for the foreground colour; the other channels would name
  // the success, warning and error colours, which this drawing has none of.
  const int stride = gdk_pixbuf_get_rowstride(image);
  guchar* pixels = gdk_pixbuf_get_pixels(image);
  for (int y = 0; y < gdk_pixbuf_get_height(image); ++y)
    for (int x = 0; x < gdk_pixbuf_get_width(image); ++x) {
      guchar* p = pixels + y * stride + x * 4;
      p[0] = p[1] = p[2] = 0;
    }
  const gboolean saved = gdk_pixbuf_save(image, argv[3], "png", &error, nullptr);
  g_object_unref(image);
  if (!saved) {
    std::fprintf(stderr, "symbolic_png: %s: %s\n", argv[3], error->message);
    return 1;
  }
  return 0;
}

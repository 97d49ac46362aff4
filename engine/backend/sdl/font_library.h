// Fonts found through fontconfig and opened with SDL_ttf: a Latin face and a simplified Chinese face.
// SDL_ttf does not fall back between fonts, so each text is set in the face that has all its characters.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

// A font the game needs is missing; the message names the Debian package that provides it.
class FontError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct FontFile {
    std::string path;
    int index = 0;  // face within a collection (.ttc)
};

struct FontFiles {
    FontFile latin;
    FontFile chinese;
};

// Asks fontconfig for the two faces. `configFile` replaces the system configuration (tests); empty means
// the system's. Throws FontError naming the package to install when a face is missing.
FontFiles LocateFonts(const std::string& configFile = "");

enum class FontFace { Latin, Chinese };

class FontLibrary {
  public:
    explicit FontLibrary(FontFiles files);  // throws FontError when a file cannot be opened
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The face that can show every character of the UTF-8 text: Latin when it can, else Chinese.
    FontFace Choose(const std::string& utf8);
    // An open font at a pixel size (clamped to 4..512); cached.
    TTF_Font* Get(FontFace face, int pixelSize, bool bold);
    // Line spacing over pixel size of a face (about 1.2): turns a wanted line height into a font size.
    float LineRatio(FontFace face) const { return face == FontFace::Latin ? latinRatio_ : chineseRatio_; }
    const FontFiles& files() const { return files_; }

  private:
    FontFiles files_;
    std::map<std::tuple<FontFace, int, bool>, TTF_Font*> open_;
    TTF_Font* probe_ = nullptr;
    float latinRatio_ = 1.2f, chineseRatio_ = 1.2f;  // the Latin face, for glyph coverage questions
};

}  // namespace engine::sdl

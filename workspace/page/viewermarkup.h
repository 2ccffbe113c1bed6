// ViewerMarkup: the one pass that adapts a built page to the viewer
// (QTextBrowser), which lacks floats, background pictures with position or
// repeat, borders on divs and linked style sheets. The page builders'
// output stays the tested form; this pass only rewrites, for the eye:
//   - a linked theme style sheet becomes an inline <style> block;
//   - the body's background picture goes (the colour stays);
//   - the lawsuit header (title left, icons right, floats) becomes a
//     two-cell band in the header colour, the client line beside the
//     title and the pencil link without its "_";
//   - the error and hearing boxes become tables with their picture in a
//     cell of their own and their background colour;
//   - the parties, other information, history and annotation tables read
//     like a document: no cell boxes, label columns as wide as their
//     longest label, history rows in their stripe colours, every table
//     starting where the text does;
//   - the loose lines between them (phase, suspended notice) become
//     paragraphs aligned with the tables;
//   - header cells written straight after <TABLE> get the row the viewer
//     needs to keep them apart;
//   - the "last update" line becomes a small right-aligned paragraph;
//   - the home page's agenda block becomes a table of half the width.
#pragma once

#include <QString>

#include <functional>

namespace workspace {

class ViewerMarkup {
public:
  // Reads a theme style sheet by its file name ("temas\Azul.css"); empty
  // when there is none.
  using StyleSheetLoader = std::function<QString(const QString& path)>;

  static QString adapt(const QString& html, const StyleSheetLoader& loadStyleSheet = {});
};

}  // namespace workspace

// The file the writer produces, byte for byte: goldens written from the object texts, the catalog
// cases, offsets, and the failure paths of the document life cycle.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "pdf/kdr_pdf.h"
#include "pdf_test_support.h"
#include "platform/dialogs.h"
#include "platform/text_file.h"
#include "platform/vb_error.h"
#include "support/file_size_limit.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"
#include "support/write_switches.h"

using namespace pdftest;
using namespace std::string_literals;
using sq::kdrPDF;

namespace {

// Builds the expected file block by block, keeping offsets by the writer's counting rule.
struct Golden {
    // Ten bytes, so the first object, Info, starts at offset 10, which is why the Info test below
    // reads from byte 10.
    std::string bytes = "%PDF-1.3\r\n";
    // Slot 0 stands for the cross-reference table's free entry, so object N's offset sits at index
    // N.
    std::vector<long long> offsets{0};

    void block(const std::vector<std::string>& lines) {
        // Taken before the block is appended, so each offset is the position of the block's first
        // byte.
        long long offset = static_cast<long long>(bytes.size());
        // A block that opens with the "%DEBUT_OBJ/%" marker line has its object start 14 bytes
        // later: 12 marker characters plus CRLF.
        if (lines.front() == "%DEBUT_OBJ/%") offset += 14;
        offsets.push_back(offset);
        // Each block is followed by one extra CRLF, so blocks are separated by an empty line.
        bytes += crlf(lines) + "\r\n";
    }
    std::string finish(int catalog) {
        // The table begins right after the last block; startxref repeats this offset at the end.
        long long xref = static_cast<long long>(bytes.size());
        // The count includes object 0: with eight objects the header line reads "0 9", and /Size
        // below is 9 as well.
        std::vector<std::string> lines{"xref", "0 " + std::to_string(offsets.size()), "0000000000 65535 f"};
        for (size_t i = 1; i < offsets.size(); ++i) {
            std::string n = std::to_string(offsets[i]);
            // Offsets are zero-padded to ten digits: offset 10 becomes "0000000010 00000 n".
            lines.push_back(std::string(10 - n.size(), '0') + n + " 00000 n");
        }
        for (const char* line : {"trailer"}) lines.emplace_back(line);
        lines.push_back("<< /Size " + std::to_string(offsets.size()));
        lines.push_back("/Root " + std::to_string(catalog) + " 0 R");
        lines.push_back("/Info 1 0 R");
        lines.push_back(">>");
        lines.push_back("startxref");
        lines.push_back(std::to_string(xref));
        // The file ends with the end-of-file marker on its own CRLF line.
        bytes += crlf(lines) + "\r\n" + "%%EOF\r\n";
        return bytes;
    }
};

// Every Info value is empty except the creation date, which is a constant, so a byte-for-byte
// match needs the document stamped with a fixed time.
std::vector<std::string> emptyInfo() {
    return {"1 0 obj",     "<<",           "/Producer ()", "/Author ()", "/CreationDate (D:20261210134507)",
            "/Creator ()", "/Keywords ()", "/Subject ()",  "/Title ()",  "/ModDate ()",
            ">>",          "endobj"};
}

// number is the object number and index the resource name's suffix, so font(4, 1, ...) is object 4
// named /F1.
std::vector<std::string> font(int number, int index, const std::string& name) {
    return {std::to_string(number) + " 0 obj",
            "<< /Type /Font",
            "/Subtype /Type1",
            "/Name /F" + std::to_string(index),
            "/BaseFont /" + name,
            "/Encoding /WinAnsiEncoding",
            ">>",
            "endobj"};
}

// A page's block ends with a "%FIN_OBJ/%" line after endobj, and those bytes count toward the next
// block's offset.
std::vector<std::string> page(int number, int parent, int resources, int contents, const std::string& box) {
    return {std::to_string(number) + " 0 obj",
            "<< /Type /Page",
            "/Parent " + std::to_string(parent) + " 0 R",
            "/MediaBox [ 0 0 " + box + "]",
            "/Resources " + std::to_string(resources) + " 0 R",
            "/Contents " + std::to_string(contents) + " 0 R",
            ">>",
            "endobj",
            "%FIN_OBJ/%"};
}

// The catalog object's text as written.
std::string catalogOf(const std::string& bytes) {
    // Spans from the catalog's type line up to, but not including, "endobj", so the closing ">>"
    // and its CRLF are part of the compared text.
    size_t at = bytes.find("/Type /Catalog");
    size_t end = bytes.find("endobj", at);
    return bytes.substr(at, end - at);
}

}  // namespace

// An empty page still gets a content stream, object 2, whose length lives in object 3 and is 0;
// the catalog, last as object 8, opens the single page, object 7, fitted to the window.
TEST(PdfDocument, emptyOnePageDocumentMatchesGolden) {
    Doc doc(makeFontFolder({"Helvetica"}));
    doc.pdf.PDFBeginDoc();
    doc.pdf.PDFEndDoc();

    Golden g;
    g.block(emptyInfo());
    g.block({"2 0 obj", "<< /Length 3 0 R", " >>", "stream", "endstream", "endobj"});
    g.block({"3 0 obj", "0", "endobj"});
    g.block(font(4, 1, "Helvetica"));
    g.block(
        {"%DEBUT_OBJ/%", "5 0 obj", "<< /Type /Pages", "/Kids [", "7 0 R", "]", "/Count 1", ">>", "endobj"});
    g.block({"6 0 obj", "<< /ProcSet [ /PDF /Text /ImageC]", "/XObject << ", ">>", "/Font << ", "/F1 4 0 R ",
             ">>", ">>", "endobj"});
    g.block(page(7, 5, 6, 2, "595.28 841.89"));
    g.block({"8 0 obj", "<<", "/Type /Catalog", "/Pages 5 0 R", "/OpenAction [7 0 R /Fit]",
             "/PageLayout /SinglePage", ">>", "endobj"});
    EXPECT_EQ(doc.bytes(), g.finish(8));
    expectValidPdf(doc.path, 1);
    EXPECT_EQ(doc.pdf.PDFPageNumber(), 1);
}

TEST(PdfDocument, twoPagesTwoFontsMatchGolden) {
    Doc doc(makeFontFolder({"Helvetica", "Courier"}));
    doc.pdf.PDFBeginDoc();
    doc.pdf.PDFEndPage();
    doc.pdf.PDFNewPage();
    doc.pdf.PDFEndDoc();

    Golden g;
    g.block(emptyInfo());
    // Here the first page's content block ends with the "%FIN_OBJ/%" line and the next block opens
    // with the marker, whose 14 bytes the offset of object 3 skips.
    g.block({"2 0 obj", "<< /Length 3 0 R", " >>", "stream", "endstream", "endobj", "%FIN_OBJ/%"});
    g.block({"%DEBUT_OBJ/%", "3 0 obj", "0", "endobj", "%FIN_OBJ/%"});
    // The second page's stream holds only the marker line, so its length object 5 says 14.
    g.block({"4 0 obj", "<< /Length 5 0 R", " >>", "stream", "%DEBUT_OBJ/%", "endstream", "endobj"});
    g.block({"5 0 obj", "14", "endobj"});
    // Courier becomes object 6 and /F1 although makeFontFolder was given Helvetica first; both
    // pages share resource object 9.
    g.block(font(6, 1, "Courier"));
    g.block(font(7, 2, "Helvetica"));
    g.block({"%DEBUT_OBJ/%", "8 0 obj", "<< /Type /Pages", "/Kids [", "10 0 R", "11 0 R", "]", "/Count 2",
             ">>", "endobj"});
    g.block({"9 0 obj", "<< /ProcSet [ /PDF /Text /ImageC]", "/XObject << ", ">>", "/Font << ", "/F1 6 0 R ",
             "/F2 7 0 R ", ">>", ">>", "endobj"});
    g.block(page(10, 8, 9, 2, "595.28 841.89"));
    g.block(page(11, 8, 9, 4, "595.28 841.89"));
    g.block({"12 0 obj", "<<", "/Type /Catalog", "/Pages 8 0 R", "/OpenAction [10 0 R /Fit]",
             "/PageLayout /SinglePage", ">>", "endobj"});
    EXPECT_EQ(doc.bytes(), g.finish(12));
    expectValidPdf(doc.path, 2);
    EXPECT_EQ(doc.pdf.PDFPageNumber(), 2);
}

TEST(PdfDocument, asciiInfoValuesAreEscapedBytesAsTheyAre) {
    Doc doc(makeFontFolder({"Helvetica"}));
    doc.pdf.PDFProducer("P");
    doc.pdf.PDFAuthor("A");
    doc.pdf.PDFCreator("C");
    doc.pdf.PDFKeywords("K");
    doc.pdf.PDFSubject("S");
    // Parentheses and a backslash in a one-byte string must be escaped with a backslash to keep
    // the string's delimiters balanced.
    doc.pdf.PDFTitle("a)b (c\\d)");
    doc.pdf.PDFBeginDoc();
    doc.pdf.PDFEndDoc();
    std::string expected = crlf(
        {"1 0 obj", "<<", "/Producer (P)", "/Author (A)", "/CreationDate (D:20261210134507)", "/Creator (C)",
         "/Keywords (K)", "/Subject (S)", "/Title (a\\)b \\(c\\\\d\\))", "/ModDate ()", ">>", "endobj"});
    // Offset 10 skips the header, so the Info object is compared from its first byte.
    EXPECT_EQ(doc.bytes().substr(10, expected.size()), expected);
    expectValidPdf(doc.path, 1);
    auto info = runTool("pdfinfo -enc UTF-8 '" + doc.path + "'");
    // pdfinfo reads the original unescaped title back.
    EXPECT_NE(info.output.find(" a)b (c\\d)\nSubject:"), std::string::npos) << info.output;
}

// Readers take one-byte text strings as PDFDocEncoding, where Windows-1252's "€" and curly quotes
// are other characters; so any text that is not plain ASCII goes as UTF-16BE.
TEST(PdfDocument, otherInfoValuesAndOutlineTitlesReadBackUnchanged) {
    const std::string title = "12 dB \xE2\x80\x93 \xE2\x82\xAC \xE2\x80\x98x\xE2\x80\x99 \xE2\x84\xA2";
    // U+010D and U+015C hold the bytes of CR and of the backslash; U+1F50A lies beyond 16 bits.
    const std::string subject = "\xC4\x8D(\xC5\x9C) \xF0\x9F\x94\x8A";
    const std::string mark =
        "Mark \xE2\x80\x9C"
        "b\xE2\x80\x9D \xE2\x82\xAC";
    Doc doc(makeFontFolder({"Helvetica"}));
    doc.pdf.PDFTitle(title);
    doc.pdf.PDFSubject(subject);
    doc.pdf.PDFAuthor("\xC3\xA9(");
    doc.pdf.PDFUseOutlines(true);
    doc.pdf.PDFBeginDoc();
    doc.pdf.PDFSetBookmark(mark, 0, 1);
    doc.pdf.PDFSetBookmark("Plain", 0, 2);
    doc.pdf.PDFEndDoc();
    std::string bytes = doc.bytes();
    // Non-ASCII text is written as UTF-16BE after the FE FF mark, and the "(" still keeps its
    // backslash escape inside the UTF-16 bytes.
    EXPECT_NE(bytes.find("/Author (\xFE\xFF\0\xE9\0\\()\r\n"s), std::string::npos);
    // Inside UTF-16 a byte equal to CR is escaped as "\r", a backslash byte as "\\", parentheses
    // as "\(" and "\)"; the character beyond 16 bits goes as a surrogate pair.
    EXPECT_NE(bytes.find("/Subject (\xFE\xFF\x01\\r\0\\(\x01\\\\\0\\)\0 \xD8\x3D\xDD\x0A)\r\n"s),
              std::string::npos);
    // An ASCII outline title stays a one-byte string.
    EXPECT_NE(bytes.find("<</Title (Plain)\r\n"), std::string::npos);
    expectValidPdf(doc.path, 1);

    auto info = runTool("pdfinfo -enc UTF-8 '" + doc.path + "'");
    // pdfinfo, decoding to UTF-8, gives back each original string, so the encoding round-trips.
    EXPECT_NE(info.output.find(" " + title + "\nSubject:"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find(" " + subject + "\nKeywords:"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find(" \xC3\xA9(\nCreator:"), std::string::npos) << info.output;
    // qpdf's outline listing shows the non-ASCII bookmark title unchanged as well.
    auto json = runTool("qpdf --json --json-key=outlines '" + doc.path + "'");
    EXPECT_NE(json.output.find("\"title\": \"" + mark + "\""), std::string::npos) << json.output;
    EXPECT_NE(json.output.find("\"title\": \"Plain\""), std::string::npos) << json.output;
}

// A one-page document, so object numbers match the golden: pages tree 5, first page 7.
TEST(PdfDocument, catalogCarriesZoomLayoutPanelsAndViewerPreferences) {
    // Layout 1 and 2 name a page layout and layout 3 writes none; thumbs add /UseThumbs, outlines
    // add /Outlines and /UseOutlines, and with both set only /UseOutlines is written.
    struct Case {
        std::function<void(kdrPDF&)> set;
        std::vector<std::string> lines;  // catalog lines after "/Pages"
    };
    // Zoom modes 1 and 2 are named fits; any other value is a percentage written with two
    // decimals: 150 gives 1.50, 3 gives 0.03, -5 gives -0.05. Viewer preferences 25 turn on only
    // HideMenubar and CenterWindow, 123456 all six, always in the same order.
    const std::vector<Case> cases = {
        {[](kdrPDF&) {}, {"/OpenAction [7 0 R /Fit]", "/PageLayout /SinglePage"}},
        {[](kdrPDF& p) { p.PDFSetZoomMode(1); },
         {"/OpenAction [7 0 R /FitH null]", "/PageLayout /SinglePage"}},
        {[](kdrPDF& p) { p.PDFSetZoomMode(2); },
         {"/OpenAction [7 0 R /XYZ null null 1]", "/PageLayout /SinglePage"}},
        {[](kdrPDF& p) { p.PDFSetZoomMode(150); },
         {"/OpenAction [7 0 R /XYZ null null 1.50]", "/PageLayout /SinglePage"}},
        {[](kdrPDF& p) { p.PDFSetZoomMode(3); },
         {"/OpenAction [7 0 R /XYZ null null 0.03]", "/PageLayout /SinglePage"}},
        {[](kdrPDF& p) { p.PDFSetZoomMode(-5); },
         {"/OpenAction [7 0 R /XYZ null null -0.05]", "/PageLayout /SinglePage"}},
        {[](kdrPDF& p) { p.PDFSetLayoutMode(1); }, {"/OpenAction [7 0 R /Fit]", "/PageLayout /OneColumn"}},
        {[](kdrPDF& p) { p.PDFSetLayoutMode(2); },
         {"/OpenAction [7 0 R /Fit]", "/PageLayout /TwoColumnLeft"}},
        {[](kdrPDF& p) { p.PDFSetLayoutMode(3); }, {"/OpenAction [7 0 R /Fit]"}},
        {[](kdrPDF& p) { p.PDFUseThumbs(true); },
         {"/OpenAction [7 0 R /Fit]", "/PageLayout /SinglePage", "/PageMode /UseThumbs"}},
        {[](kdrPDF& p) { p.PDFUseOutlines(true); },
         {"/OpenAction [7 0 R /Fit]", "/PageLayout /SinglePage", "/Outlines 0 0 R",
          "/PageMode /UseOutlines"}},
        {[](kdrPDF& p) { p.PDFUseOutlines(true), p.PDFUseThumbs(true); },
         {"/OpenAction [7 0 R /Fit]", "/PageLayout /SinglePage", "/Outlines 0 0 R",
          "/PageMode /UseOutlines"}},
        {[](kdrPDF& p) { p.PDFSetViewerPreferences(25); },
         {"/OpenAction [7 0 R /Fit]", "/PageLayout /SinglePage", "/ViewerPreferences<<", "/HideMenubar true",
          "/CenterWindow true", ">>"}},
        {[](kdrPDF& p) { p.PDFSetViewerPreferences(123456); },
         {"/OpenAction [7 0 R /Fit]", "/PageLayout /SinglePage", "/ViewerPreferences<<", "/HideMenubar true",
          "/HideToolbar true", "/HideWindowUI true", "/DisplayDocTitle true", "/CenterWindow true",
          "/FitWindow true", ">>"}},
    };
    // The font folder is built once and shared; each case gets a fresh Doc so no setting leaks
    // into the next.
    std::string fonts = makeFontFolder({"Helvetica"});
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        Doc doc(fonts);
        cases[i].set(doc.pdf);
        doc.pdf.PDFBeginDoc();
        doc.pdf.PDFEndDoc();
        // Every case's catalog starts with these two lines and ends with ">>", matching
        // catalogOf's span.
        std::vector<std::string> lines{"/Type /Catalog", "/Pages 5 0 R"};
        lines.insert(lines.end(), cases[i].lines.begin(), cases[i].lines.end());
        lines.push_back(">>");
        EXPECT_EQ(catalogOf(doc.bytes()), crlf(lines));
        expectValidPdf(doc.path, 1);
    }
}

TEST(PdfDocument, pageFormatsAndOrientationsGiveTheirMediaBoxes) {
    struct Case {
        int32_t format;
        std::string plain, landscape, portrait;              // MediaBox sizes
        std::string plainInfo, landscapeInfo, portraitInfo;  // pdfinfo's rounding of them
    };
    // Without an orientation the size keeps its two decimals; with one it is rounded to whole
    // points and ordered, 0 putting the longer side first and 1 the shorter: format 1 gives 841.89
    // 1190.55, then 1191 842, then 842 1191.
    const std::vector<Case> cases = {
        {0, "595.28 841.89", "842 595", "595 842", "595.28 x 841.89", "842 x 595", "595 x 842"},
        {1, "841.89 1190.55", "1191 842", "842 1191", "841.89 x 1190.55", "1191 x 842", "842 x 1191"},
        {2, "420.94 595.28", "595 421", "421 595", "420.94 x 595.28", "595 x 421", "421 x 595"},
        {3, "612 792", "792 612", "612 792", "612 x 792", "792 x 612", "612 x 792"},
        {4, "612 1008", "1008 612", "612 1008", "612 x 1008", "1008 x 612", "612 x 1008"},
    };
    std::string fonts = makeFontFolder({"Helvetica"});
    for (const auto& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format));
        const std::vector<std::pair<int, std::pair<std::string, std::string>>> orientations = {
            {-1, {c.plain, c.plainInfo}},
            {0, {c.landscape, c.landscapeInfo}},
            {1, {c.portrait, c.portraitInfo}}};
        for (const auto& [orientation, expected] : orientations) {
            Doc doc(fonts);
            doc.pdf.PDFFormatPage(c.format);
            // -1 leaves the orientation unset.
            if (orientation >= 0) doc.pdf.PDFOrientation(orientation);
            doc.pdf.PDFBeginDoc();
            doc.pdf.PDFEndDoc();
            // The trailing CRLF is part of the search, so the box must be the whole line.
            EXPECT_NE(doc.bytes().find("/MediaBox [ 0 0 " + expected.first + "]\r\n"), std::string::npos);
            expectValidPdf(doc.path, 1);
            // pageSize checks the size a reader sees, in pdfinfo's own rounding.
            EXPECT_EQ(pageSize(doc.path, 1), expected.second);
        }
    }
}

TEST(PdfDocument, eachPageKeepsItsOwnSize) {
    Doc doc(makeFontFolder({"Helvetica"}));
    // A custom size is given as two numbers, width then height, and keeps its decimals.
    doc.pdf.PDFFormatPage(sq::PdfValue::doubles({100.5, 200.25}));
    doc.pdf.PDFBeginDoc();
    doc.pdf.PDFEndPage();
    doc.pdf.PDFFormatPage(3);  // between PDFEndPage and PDFNewPage: the next page's size
    // Landscape of format 3 swaps its sides: 792 x 612.
    doc.pdf.PDFOrientation(0);
    doc.pdf.PDFNewPage();
    doc.pdf.PDFEndPage();
    doc.pdf.PDFNewPage();
    doc.pdf.PDFEndDoc();
    std::string bytes = doc.bytes();
    EXPECT_NE(bytes.find("/MediaBox [ 0 0 100.5 200.25]"), std::string::npos);
    expectValidPdf(doc.path, 3);
    EXPECT_EQ(pageSize(doc.path, 1), "100.5 x 200.25");
    EXPECT_EQ(pageSize(doc.path, 2), "792 x 612");
    // The third page gets no format call of its own yet keeps the second's size, so a size stays
    // until changed.
    EXPECT_EQ(pageSize(doc.path, 3), "792 x 612");
}

TEST(PdfDocument, pageCountersFollowTheDocument) {
    Doc doc(makeFontFolder({"Helvetica"}));
    // -1 before any document has begun.
    EXPECT_EQ(doc.pdf.PDFNbPage(), -1);
    doc.pdf.PDFBeginDoc();
    for (int i = 0; i < 9; ++i) {
        doc.pdf.PDFEndPage();
        doc.pdf.PDFNewPage();
        // The total stays 1 while pages are added and is set only when the document ends, whereas
        // PDFPageNumber counts as pages start: nine new pages after the first give 10.
        EXPECT_EQ(doc.pdf.PDFNbPage(), 1);
    }
    EXPECT_EQ(doc.pdf.PDFPageNumber(), 10);
    doc.pdf.PDFEndDoc();
    EXPECT_EQ(doc.pdf.PDFNbPage(), 10);
    EXPECT_EQ(doc.pdf.PDFPageNumber(), 10);
    expectValidPdf(doc.path, 10);
}

TEST(PdfDocument, newPageStartsAtTheMarginsAndDropsContentDrawnBeforeTheDocument) {
    Doc doc(makeFontFolder({"Helvetica"}));
    // Margins and a position are set before BeginDoc.
    doc.pdf.PDFSetMargins(4, 7);
    doc.pdf.setCurrentPosition(50, 60);
    doc.pdf.PDFBeginDoc();
    // Nothing from before BeginDoc reaches the first page's content.
    EXPECT_EQ(doc.pdf.pageContent(), "");
    doc.pdf.PDFEndPage();
    doc.pdf.PDFNewPage();
    // NewPage moves to the margins (4, 7), not the earlier (50, 60).
    EXPECT_EQ(doc.pdf.currentX(), 4);
    EXPECT_EQ(doc.pdf.currentY(), 7);
    // A new page's content begins with the marker line, the 14 bytes counted in the two-page
    // golden.
    EXPECT_EQ(doc.pdf.pageContent(), "%DEBUT_OBJ/%\r\n");
}

TEST(PdfDocument, confirmationAndViewerAfterTheEnd) {
    sq::ScopedScriptedDialogs dialogs;
    Doc doc(makeFontFolder({"Helvetica"}));
    doc.pdf.PDFConfirm(true);
    doc.pdf.PDFView(true);
    doc.pdf.PDFBeginDoc();
    doc.pdf.PDFEndDoc();
    // Two dialogs, in this order: the confirmation message, then the viewer opened on the written
    // path.
    ASSERT_EQ(dialogs->records.size(), 2u);
    EXPECT_EQ(dialogs->records[0].message.text, "PDF file generated.");
    EXPECT_EQ(dialogs->records[0].message.title, "Generated PDF file - kdrPDF 1.0");
    EXPECT_EQ(dialogs->records[0].message.icon, sq::MsgIcon::None);
    EXPECT_EQ(dialogs->records[1].kind, "viewer");
    EXPECT_EQ(dialogs->records[1].text, doc.path);
    expectValidPdf(doc.path, 1);
}

TEST(PdfDocument, quietByDefault) {
    sq::ScopedScriptedDialogs dialogs;
    Doc doc(makeFontFolder({"Helvetica"}));
    doc.pdf.PDFBeginDoc();
    doc.pdf.PDFEndDoc();
    // Without PDFConfirm and PDFView nothing is shown.
    EXPECT_TRUE(dialogs->records.empty());
    expectValidPdf(doc.path, 1);
}

TEST(PdfDocument, failuresOfTheLifeCycleRaise) {
    std::string fonts = makeFontFolder({"Helvetica"});
    {
        SCOPED_TRACE("empty font list");
        std::string empty = sqtest::makeTempDir("nofonts");
        kdrPDF pdf;
        pdf.PDFPathConfiguration(empty);
        pdf.PDFFileName(empty + "/out.pdf");
        // BeginDoc succeeds with no fonts; the failure surfaces at EndDoc as subscript out of
        // range, and the file never gets a trailer.
        pdf.PDFBeginDoc();
        try {
            pdf.PDFEndDoc();
            FAIL() << "no error";
        } catch (const sq::VbError& e) {
            EXPECT_EQ(e.number(), sq::kSubscriptOutOfRange);
        }
        EXPECT_EQ(readFile(empty + "/out.pdf").find("trailer"), std::string::npos);
    }
    {
        SCOPED_TRACE("new page without end page");
        Doc doc(fonts);
        doc.pdf.PDFBeginDoc();
        // A second NewPage with no EndPage before it makes EndDoc fail with the same error.
        doc.pdf.PDFNewPage();
        try {
            doc.pdf.PDFEndDoc();
            FAIL() << "no error";
        } catch (const sq::VbError& e) {
            EXPECT_EQ(e.number(), sq::kSubscriptOutOfRange);
        }
    }
    {
        SCOPED_TRACE("no output file");
        kdrPDF pdf;
        // Fonts loaded but no PDFFileName called: BeginDoc itself raises object-not-set.
        pdf.PDFLoadAfm(fonts);
        try {
            pdf.PDFBeginDoc();
            FAIL() << "no error";
        } catch (const sq::VbError& e) {
            EXPECT_EQ(e.number(), sq::kObjectNotSet);
        }
    }
}

TEST(PdfDocument, fileNameCreatesTheFileOrQuietlyNothing) {
    sq::ScopedScriptedDialogs dialogs;
    std::string folder = sqtest::makeTempDir("names");
    {
        kdrPDF pdf;
        // An empty name gives no output file and an empty stored name.
        pdf.PDFFileName("");
        EXPECT_FALSE(pdf.hasOutputFile());
        EXPECT_EQ(pdf.PDFGetFileName(), "");
    }
    {
        kdrPDF pdf;
        // A folder that does not exist gives no file, but the name is kept; neither case shows a
        // dialog.
        pdf.PDFFileName(folder + "/missing/out.pdf");
        EXPECT_FALSE(pdf.hasOutputFile());
        EXPECT_EQ(pdf.PDFGetFileName(), folder + "/missing/out.pdf");
    }
    EXPECT_TRUE(dialogs->records.empty());
}

// An existing file of the name stays as it is until the document ends, and is replaced only by a
// whole document: a document that fails or is never ended leaves it, and nothing beside it.
TEST(PdfDocument, anExistingFileIsReplacedOnlyByAnEndedDocument) {
    const std::string fonts = makeFontFolder({"Helvetica"});
    const std::string folder = sqtest::makeTempDir("replace");
    const std::string path = folder + "/old.pdf";
    const std::string old = "old content that is longer";
    // Checks the old bytes are unchanged and the folder holds a single entry, so no temporary or
    // partial file is left beside it.
    auto onlyTheOldFile = [&] {
        EXPECT_EQ(readFile(path), old);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    };
    writeFile(path, old);
    {
        SCOPED_TRACE("never ended");
        kdrPDF pdf;
        pdf.PDFLoadAfm(fonts);
        // Written with a backslash, the name still yields an output file, and the check after this
        // scope finds no second file in the folder.
        pdf.PDFFileName(folder + "\\old.pdf");
        EXPECT_TRUE(pdf.hasOutputFile());
        pdf.PDFBeginDoc();
        // BeginDoc leaves the existing file as it is.
        EXPECT_EQ(readFile(path), old);
    }
    onlyTheOldFile();
    {
        SCOPED_TRACE("a disk that fills up");
        kdrPDF pdf;
        pdf.PDFLoadAfm(fonts);
        pdf.PDFFileName(path);
        pdf.PDFBeginDoc();
        // 2000 lines make the content far larger than the 1000-byte limit set next, so the write
        // at EndDoc fails.
        for (int i = 0; i < 2000; ++i) pdf.PDFDrawLine(1, 1, 50, 50);
        int error = 0;
        sqtest::withFileSizeLimit(1000, [&] { error = sqtest::errorOf([&] { pdf.PDFEndDoc(); }); });
        // The failure is raised as disk full, and the old file stays whole.
        EXPECT_EQ(error, sq::kDiskFull);
        onlyTheOldFile();
    }
    {
        SCOPED_TRACE("ended");
        kdrPDF pdf;
        pdf.setClock(fixedTime);
        pdf.PDFLoadAfm(fonts);
        pdf.PDFFileName(path);
        pdf.PDFBeginDoc();
        pdf.PDFEndDoc();
        expectValidPdf(path, 1);
        // After a completed document the folder still holds one entry: the new file replaced the
        // old one rather than being added beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    }
}

TEST(PdfDocument, aFolderThatRefusesTheFileRaises70NamingTheCause) {
    const std::string folder = sqtest::makeTempDir("refused");
    for (int error : {EACCES, EROFS}) {
        SCOPED_TRACE(std::strerror(error));
        kdrPDF pdf;
        {
            const sqtest::ScopedWriteSwitches switches;
            // Makes the file creation fail with this errno.
            switches->createFault = error;
            try {
                pdf.PDFFileName(folder + "/out.pdf");
                FAIL() << "no error";
            } catch (const sq::VbError& e) {
                // Either cause is raised as kPermissionDenied, with that errno's system text as
                // the message.
                EXPECT_EQ(e.number(), sq::kPermissionDenied);
                EXPECT_STREQ(e.what(), std::strerror(error));
            }
        }
        EXPECT_FALSE(pdf.hasOutputFile());
    }
    // Neither error left anything in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

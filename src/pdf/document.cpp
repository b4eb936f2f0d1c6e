// Document life cycle and the file serializer: objects, offsets, cross-reference table, trailer.
#include <cmath>

#include "pdf/kdr_pdf.h"
#include "pdf/pdf_messages.h"
#include "pdf/pdf_text.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"
#include "platform/vb_error.h"
#include "platform/write_warning.h"

namespace sq {

namespace {
// The marker line comes before certain objects in the file, and recordObjectOffset points their
// offsets past it.
constexpr const char* kBeginObj = "%DEBUT_OBJ/%";
constexpr const char* kEndObj = "%FIN_OBJ/%";
// The 12 marker characters plus CR LF make 14.
constexpr int64_t kBeginObjBytes = 14;  // "%DEBUT_OBJ/%" and its CR LF

// This is the default clock behind creationDate. localtime_r fills a zeroed struct with the local
// time.
std::tm localNow() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return parts;
}

std::string objectLine(int64_t number) {
    return std::to_string(number) + " 0 obj";
}
std::string reference(int64_t number) {
    return std::to_string(number) + " 0 R";
}

bool isPermissionError(int error) {
    return fileError(error).number() == kPermissionDenied;
}
}  // namespace

// The clock is held as a member, so creationDate reads it through m_clock rather than calling
// localNow directly.
kdrPDF::kdrPDF() : m_clock(localNow) {
    PDFInit();
}

kdrPDF::~kdrPDF() = default;

void kdrPDF::PDFInit() {
    // The AFM folder falls back to the program folder. Font metrics are loaded only when that
    // folder exists.
    if (m_afmFolder.empty()) m_afmFolder = programFolder();
    std::string folder = m_afmFolder;
    if (dirExists(folder)) PDFLoadAfm(folder);
    m_offsets.clear();
    m_pageContents.clear();
    m_pageSizeCopies.clear();
    m_fontObjects.clear();
    m_nbPage = -1;
    // 72 / 2.54 ≈ 28.35 points per centimetre, so user coordinates are centimetres.
    m_k = 72 / 2.54;
    // A4 in points: 595.28 by 841.89.
    m_pageSizes.assign(1, PageSize{595.28, 841.89});
    m_underline = false;
    m_linkCount = 0;
    m_links.clear();
    // 72 / 2.54 / 28.35 is just under 1 (about 0.9999) before toInt16 converts it.
    int16_t margin = toInt16(72 / 2.54 / 28.35);
    PDFSetMargins(margin, margin);
    m_cellMargin = toInt16(margin / 10.0 * m_k);
    // 0.567 points is 0.02 cm at 28.35 points per centimetre.
    m_lineWidth = 0.567;
    m_x = m_leftMargin;
    m_y = m_topMargin;
    m_streamHeader.clear();
    m_content.clear();
    m_streamOpen = false;
    // In PDF, "0 G" sets a black stroke colour and "0 g" a black fill colour.
    m_lineColor = "0 G";
    m_fillColor = "0 g";
    m_textColor = "0 g";
    m_producer.clear();
    m_author.clear();
    m_creator.clear();
    m_keywords.clear();
    m_subject.clear();
}

// ---- output file

void kdrPDF::PDFFileName(const std::string& str_FileName) {
    // A second file would cut the first off mid-document and start without a header.
    if (m_docState != DocState::NotBegun) raise(kInvalidCall);
    // The name is stored even when it is empty, in which case no writer is made and m_out stays
    // reset.
    m_fileName = str_FileName;
    m_outputFileRefusal = {};
    if (str_FileName.empty()) return;
    std::string path = str_FileName;
    for (char& c : path)
        if (c == '\\') c = '/';
    m_out.reset();
    // The file is written beside its name and takes its place only when complete, so a viewer that
    // holds the previous report open never stops it: a folder that refuses the file refuses it for
    // good, and the caller learns why at once.
    auto file = std::make_unique<AtomicFileWriter>(path);
    // The refusal is kept even when nothing is thrown. A non-permission failure only leaves m_out
    // empty, and PDFBeginDoc then raises kObjectNotSet.
    m_outputFileRefusal = file->refusal();
    if (!file->failed())
        m_out = std::move(file);
    else if (isPermissionError(m_outputFileRefusal.error))
        throw fileError(m_outputFileRefusal);
}

// writeRaw does not add to m_byteCount. Each caller must account for the bytes itself, as
// WriteHeader, closePageStream and PDFEndDoc do.
void kdrPDF::writeRaw(std::string_view bytes) {
    if (!m_out) raise(kObjectNotSet);
    m_out->write(bytes);
    if (m_out->failed()) throw fileError(m_out->refusal());
}

void kdrPDF::writeContent() {
    if (!m_out) raise(kObjectNotSet);
    // The content goes out chunk by chunk, and the writer's failure is checked once after the last
    // chunk.
    m_content.writeTo([this](std::string_view chunk) { m_out->write(chunk); });
    if (m_out->failed()) throw fileError(m_out->refusal());
}

void kdrPDF::writeBlock(const std::string& block) {
    writeRaw(block);
    writeRaw("\r\n");
    m_byteCount += static_cast<int64_t>(block.size()) + 2;
}

// Reads m_byteCount before the block is written, so it must be called first. The vector grows to
// index m_objectCounter, and any gaps are filled with 0.
void kdrPDF::recordObjectOffset(const std::string& block) {
    int64_t offset = m_byteCount;
    if (block.rfind(std::string(kBeginObj) + "\r\n", 0) == 0) offset += kBeginObjBytes;
    if (static_cast<int64_t>(m_offsets.size()) <= m_objectCounter) m_offsets.resize(m_objectCounter + 1, 0);
    m_offsets[m_objectCounter] = offset;
}

void kdrPDF::appendLine(std::string& buffer, std::string_view text) const {
    buffer += text;
    buffer += "\r\n";
}

// ---- life cycle

void kdrPDF::requireFinite(std::initializer_list<double> values) {
    // The test is written as !(… <= …) so that NaN fails it as well as infinities and huge values.
    constexpr double kLargest = 1e300;
    for (double v : values)
        if (!(std::fabs(v) <= kLargest)) raise(kOverflow);
}

void kdrPDF::PDFBeginDoc() {
    // A document can begin only once, and only after PDFFileName has produced a working writer.
    if (m_docState != DocState::NotBegun) raise(kInvalidCall);
    if (!m_out) raise(kObjectNotSet);
    m_pageNumber = 1;
    m_objectCounter = 0;
    m_byteCount = 0;
    // The zero at index 0 of each table lets object and page numbers index them from 1.
    m_offsets.assign(1, 0);
    m_pageContents.assign(1, 0);
    m_pageSizeCopies.assign(1, PageSize{0, 0});
    m_nbPage = 1;
    m_fontObjects.assign(1, 0);
    m_imageCount = 0;
    m_fontCounter = 0;
    m_pageObjects.assign(1, 0);
    m_links.assign(1, {});
    m_streamHeader.clear();
    WriteHeader();
    WriteInfoObject();
    // The numbering is fixed from here on: object 1 is the info, object 2 the first page's stream,
    // and object 3 its length.
    BeginPageStream();
    m_docState = DocState::Open;
}

void kdrPDF::WriteHeader() {
    m_objectCounter = 0;
    writeRaw("%PDF-1.3\r\n");
    // "%PDF-1.3" plus CR LF is 10 bytes. The count is set, not added to, because the header is the
    // first thing in the file.
    m_byteCount = 10;
}

std::string kdrPDF::creationDate() const {
    std::tm t = m_clock();
    char buf[32];
    // The result is 14 digits, each field zero-padded: year, month, day, hour, minute, second.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

void kdrPDF::WriteInfoObject() {
    m_objectCounter = 1;
    auto value = [](const std::string& text) { return pdf::textString(text); };
    std::string block;
    appendLine(block, objectLine(1));
    appendLine(block, "<<");
    appendLine(block, "/Producer (" + value(m_producer) + ")");
    appendLine(block, "/Author (" + value(m_author) + ")");
    appendLine(block, "/CreationDate (D:" + creationDate() + ")");
    appendLine(block, "/Creator (" + value(m_creator) + ")");
    appendLine(block, "/Keywords (" + value(m_keywords) + ")");
    appendLine(block, "/Subject (" + value(m_subject) + ")");
    appendLine(block, "/Title (" + value(m_title) + ")");
    appendLine(block, "/ModDate ()");
    appendLine(block, ">>");
    appendLine(block, "endobj");
    recordAndWrite(block);
}

void kdrPDF::BeginPageStream() {
    m_objectCounter = 2;
    m_streamHeader.clear();
    appendLine(m_streamHeader, objectLine(2));
    // The length is not known until the page closes, so it is given by reference. closePageStream
    // writes it as the next object.
    appendLine(m_streamHeader, "<< /Length " + reference(3));
    appendLine(m_streamHeader, " >>");
    // The measured length covers the header only up to the " >>" line, not the "stream" line.
    m_streamHeaderLength = static_cast<int64_t>(m_streamHeader.size());
    appendLine(m_streamHeader, "stream");
    m_content.clear();
    m_flushedContent = 0;
    m_streamOpen = true;
    m_streamHeaderWritten = false;
}

// The stream object of the open page begins with its header, written once: either when the first
// block of content goes to the file or when the page closes. Nothing else is written in between.
void kdrPDF::writeStreamHeader() {
    if (m_streamHeaderWritten) return;
    // This records the offset of the stream object, whose number is m_objectCounter at this point.
    recordObjectOffset(m_streamHeader);
    writeRaw(m_streamHeader);
    m_streamHeaderWritten = true;
}

void kdrPDF::flushContent() {
    if (!m_streamOpen || !m_out) return;
    writeStreamHeader();
    writeContent();
    // The running total lets the /Length written at close cover content that was already flushed.
    m_flushedContent += m_content.size();
    m_content.clear();
}

// Writes the open page's stream object and its length object.
void kdrPDF::closePageStream(bool byNewPage) {
    std::string tail;
    appendLine(tail, "endstream");
    appendLine(tail, "endobj");
    if (byNewPage) appendLine(tail, kEndObj);
    writeStreamHeader();
    writeContent();
    writeRaw(tail);
    writeRaw("\r\n");
    // Trace: 300 bytes flushed earlier plus 50 still held gives a length of 350. m_byteCount had
    // not moved during the flushes, so everything is added here at once: header, content, tail,
    // and the extra CR LF (+2).
    int64_t length = static_cast<int64_t>(m_flushedContent + m_content.size());
    m_byteCount +=
        static_cast<int64_t>(m_streamHeader.size()) + length + static_cast<int64_t>(tail.size()) + 2;
    m_content.clear();
    m_flushedContent = 0;
    m_streamOpen = false;
    m_streamHeaderWritten = false;

    // The length object is always the stream's number plus one, which matches reference(3) and
    // reference(m_objectCounter + 1).
    ++m_objectCounter;
    std::string block;
    if (byNewPage) appendLine(block, kBeginObj);
    appendLine(block, objectLine(m_objectCounter));
    appendLine(block, std::to_string(length));
    appendLine(block, "endobj");
    if (byNewPage) appendLine(block, kEndObj);
    recordAndWrite(block);
}

void kdrPDF::PDFEndPage() {
    // Does not close the stream. It only copies the last page size for the next page and stamps
    // the watermark.
    m_pageSizes.push_back(m_pageSizes.back());
    StampWatermark();
}

void kdrPDF::PDFNewPage() {
    if (m_docState != DocState::Open) raise(kObjectNotSet);
    m_x = m_leftMargin;
    m_y = m_topMargin;
    m_linkCount = 0;
    ++m_pageNumber;
    // Trace: page 1 uses stream 2 and length 3, and the new page gets stream 4 and length 5. So
    // page n's stream is object 2n, as WritePagesObject assumes.
    closePageStream(true);
    ++m_objectCounter;
    m_streamHeader.clear();
    appendLine(m_streamHeader, objectLine(m_objectCounter));
    appendLine(m_streamHeader, "<< /Length " + reference(m_objectCounter + 1));
    appendLine(m_streamHeader, " >>");
    m_streamHeaderLength = static_cast<int64_t>(m_streamHeader.size());
    appendLine(m_streamHeader, "stream");
    m_streamOpen = true;
    // The new page's content begins with the marker text.
    appendContent(kBeginObj);
    StampWatermark();
}

// The output file of a document never begun is dropped: nothing of it ever reached the named file.
void kdrPDF::discardUnusedOutput() {
    if (m_docState == DocState::NotBegun) m_out.reset();
}

void kdrPDF::PDFEndDoc() {
    if (m_docState != DocState::Open) {
        discardUnusedOutput();
        raise(kObjectNotSet);
    }
    // Whatever happens below, this document cannot be ended a second time.
    m_docState = DocState::Ended;
    StampWatermark();
    EndPageStream();
    // The order fixes the numbering. After the fonts come pages P, resources P+1, images
    // P+2…P+1+I, then page n at P+1+I+n. /Kids and the XObject references compute these numbers,
    // so this assumes each image takes one object.
    WriteFontObjects();
    WritePagesObject();
    WriteResourcesObject();
    for (int32_t i = 1; i <= m_imageCount; ++i) WriteImageObject(i);
    for (int32_t n = 1; n <= m_pageNumber; ++n) WritePageObject(n);
    WriteOutlineObjects();
    WriteCatalogObject();
    WriteXrefAndTrailer();
    writeRaw("%%EOF\r\n");
    m_byteCount += 7;
    // Moving the writer out of m_out releases it even if commit throws. commit is the step where
    // the file takes the place of the named one.
    const std::unique_ptr<AtomicFileWriter> file = std::move(m_out);
    if (!file->commit()) throw fileError(file->refusal());
    if (m_confirm)
        msgBox("PDF file generated.", MsgButtons::OK, MsgIcon::None,
               std::string("Generated PDF file - ") + pdf::kWriterName);
    if (m_view) dialogs().openWithViewer(m_fileName);
    tellWriteWarning(*file);
}

// ---- objects written by PDFEndDoc

void kdrPDF::WriteFontObjects() {
    // A document with no fonts in m_fontList raises here.
    if (m_fontList.empty()) raise(kSubscriptOutOfRange);
    // The two symbol fonts keep their built-in encoding: under WinAnsiEncoding their codes would
    // name Latin glyphs they do not have, and viewers draw nothing.
    for (const auto& name : m_fontList)
        WriteFontObject("Type1", name, name == "Symbol" || name == "ZapfDingbats" ? "" : "WinAnsiEncoding");
}

void kdrPDF::WriteFontObject(const std::string& subtype, const std::string& name,
                             const std::string& encoding) {
    ++m_fontCounter;
    ++m_objectCounter;
    // Index i holds the object number of /Fi, and index 0 is the placeholder set by PDFBeginDoc.
    m_fontObjects.push_back(m_objectCounter);
    std::string block;
    appendLine(block, objectLine(m_objectCounter));
    appendLine(block, "<< /Type /Font");
    appendLine(block, "/Subtype /" + subtype);
    appendLine(block, "/Name /F" + std::to_string(m_fontCounter));
    appendLine(block, "/BaseFont /" + pdf::toPdfBytes(name));
    if (!encoding.empty()) appendLine(block, "/Encoding /" + encoding);
    appendLine(block, ">>");
    appendLine(block, "endobj");
    recordAndWrite(block);
}

void kdrPDF::WritePagesObject() {
    m_pagesObject = ++m_objectCounter;
    std::string block;
    appendLine(block, kBeginObj);
    appendLine(block, objectLine(m_pagesObject));
    appendLine(block, "<< /Type /Pages");
    appendLine(block, "/Kids [");
    // Rebuilt for every page. It raises if fewer sizes were recorded than there are pages.
    m_pageContents.assign(1, 0);
    m_pageSizeCopies.assign(1, PageSize{0, 0});
    for (int32_t n = 1; n <= m_pageNumber; ++n) {
        appendLine(block, reference(m_pagesObject + 1 + m_imageCount + n));
        if (n > static_cast<int32_t>(m_pageSizes.size())) raise(kSubscriptOutOfRange);
        // Page n's content stream is object 2n, following the numbering traced at PDFNewPage.
        m_pageContents.push_back(2 * n);
        m_pageSizeCopies.push_back(m_pageSizes[n - 1]);
    }
    m_nbPage = m_pageNumber;
    appendLine(block, "]");
    appendLine(block, "/Count " + std::to_string(m_pageNumber));
    appendLine(block, ">>");
    appendLine(block, "endobj");
    recordAndWrite(block);
}

void kdrPDF::WriteResourcesObject() {
    m_resourcesObject = ++m_objectCounter;
    std::string block;
    appendLine(block, objectLine(m_resourcesObject));
    appendLine(block, "<< /ProcSet [ /PDF /Text /ImageC]");
    appendLine(block, "/XObject << ");
    for (int32_t i = 1; i <= m_imageCount; ++i)
        appendLine(block, "/ImgJPEG" + std::to_string(i) + " " + reference(m_resourcesObject + i));
    appendLine(block, ">>");
    appendLine(block, "/Font << ");
    for (int32_t i = 1; i <= m_fontCounter; ++i)
        appendLine(block, "/F" + std::to_string(i) + " " + reference(m_fontObjects[i]) + " ");
    appendLine(block, ">>");
    appendLine(block, ">>");
    appendLine(block, "endobj");
    recordAndWrite(block);
}

void kdrPDF::WritePageObject(int32_t n) {
    ++m_objectCounter;
    // The vector grows so that page n's object number lands at index n, which openActionLine later
    // reads.
    if (static_cast<int32_t>(m_pageObjects.size()) <= n) m_pageObjects.resize(n + 1, 0);
    m_pageObjects[n] = m_objectCounter;
    const PageSize& size = m_pageSizeCopies[n];
    std::string block;
    appendLine(block, objectLine(m_objectCounter));
    appendLine(block, "<< /Type /Page");
    appendLine(block, "/Parent " + reference(m_pagesObject));
    appendLine(block,
               "/MediaBox [ 0 0 " + pdf::shortNumber(size.width) + " " + pdf::shortNumber(size.height) + "]");
    appendLine(block, "/Resources " + reference(m_resourcesObject));
    // An empty annotation line is left out altogether.
    std::string annots = annotsLine(n);
    if (!annots.empty()) appendLine(block, annots);
    appendLine(block, "/Contents " + reference(m_pageContents[n]));
    appendLine(block, ">>");
    appendLine(block, "endobj");
    // Every page object is followed by the end marker.
    appendLine(block, kEndObj);
    recordAndWrite(block);
}

std::string kdrPDF::openActionLine() const {
    // The document opens on page 1. Zoom traces: unset or 0 gives /Fit, 1 gives /FitH, and 2 gives
    // 100 %. Any other value is a percentage, so 150 becomes "1.50".
    std::string head = "/OpenAction [" + reference(m_pageObjects[1]);
    switch (m_zoomMode.value_or(0)) {
        case 0:
            return head + " /Fit]";
        case 1:
            return head + " /FitH null]";
        case 2:
            return head + " /XYZ null null 1]";
        default:
            return head + " /XYZ null null " + pdf::fixed(*m_zoomMode / 100.0, 2) + "]";
    }
}

void kdrPDF::WriteCatalogObject() {
    m_catalogObject = ++m_objectCounter;
    std::string block;
    appendLine(block, objectLine(m_catalogObject));
    appendLine(block, "<<");
    appendLine(block, "/Type /Catalog");
    appendLine(block, "/Pages " + reference(m_pagesObject));
    appendLine(block, openActionLine());
    // When no layout is set, SinglePage is used. Values above 2 write no /PageLayout key.
    switch (m_layoutMode.value_or(0)) {
        case 0:
            appendLine(block, "/PageLayout /SinglePage");
            break;
        case 1:
            appendLine(block, "/PageLayout /OneColumn");
            break;
        case 2:
            appendLine(block, "/PageLayout /TwoColumnLeft");
            break;
        default:
            break;
    }
    // With both panels asked for, only the outline one is named: a second /PageMode key would make
    // the dictionary invalid, and readers took the last one anyway.
    if (m_useThumbs && !m_useOutlines) appendLine(block, "/PageMode /UseThumbs");
    if (m_useOutlines) {
        appendLine(block, "/Outlines " + reference(m_outlineRoot));
        appendLine(block, "/PageMode /UseOutlines");
    }
    if (m_viewerPreferences) {
        // Each decimal digit of the number switches one key on. Trace: 26 gives HideMenubar and
        // DisplayDocTitle. The keys are written in the table's order, digits 0 and 7–9 are
        // ignored, and a repeated digit adds nothing.
        std::string digits = std::to_string(*m_viewerPreferences);
        appendLine(block, "/ViewerPreferences<<");
        static const std::pair<char, const char*> kPreferences[] = {
            {'2', "/HideMenubar true"},     {'1', "/HideToolbar true"},  {'3', "/HideWindowUI true"},
            {'6', "/DisplayDocTitle true"}, {'5', "/CenterWindow true"}, {'4', "/FitWindow true"}};
        for (const auto& [digit, line] : kPreferences)
            if (digits.find(digit) != std::string::npos) appendLine(block, line);
        appendLine(block, ">>");
    }
    appendLine(block, ">>");
    appendLine(block, "endobj");
    recordAndWrite(block);
}

void kdrPDF::WriteXrefAndTrailer() {
    // The count includes object 0, the free head of the table.
    int64_t count = m_objectCounter + 1;
    std::string block;
    block.reserve(static_cast<size_t>(count) * 20 + 128);
    appendLine(block, "xref");
    appendLine(block, "0 " + std::to_string(count));
    appendLine(block, "0000000000 65535 f");
    for (int64_t i = 1; i < count; ++i) {
        std::string offset = std::to_string(m_offsets[i]);
        // An offset longer than 10 digits raises. Each entry is 10 digits, space, 5 digits, space,
        // "n" and CR LF, which is 20 bytes and matches the reserve.
        if (offset.size() > 10) raise(kOverflow);
        appendLine(block, pdf::padZeros10(offset) + " 00000 n");
    }
    appendLine(block, "trailer");
    appendLine(block, "<< /Size " + std::to_string(count));
    appendLine(block, "/Root " + reference(m_catalogObject));
    // The info dictionary is always object 1, written first by PDFBeginDoc.
    appendLine(block, "/Info 1 0 R");
    appendLine(block, ">>");
    appendLine(block, "startxref");
    // writeBlock adds this block's size only after it is written, so this is the offset of the
    // "xref" line.
    appendLine(block, std::to_string(m_byteCount));
    writeBlock(block);
}

}  // namespace sq

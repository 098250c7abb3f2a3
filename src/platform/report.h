// Printed reports: a document of text lines, text files and pictures, laid out page by
// page on a printer with the page texts in the header and footer. Reports are addressed
// by handle; Qt stays behind this header.
#pragma once

// Text attributes (Report_SetTextAttribute): they apply to the text appended after them.
enum { ATTR_REPORT_FONT_NAME = 1, ATTR_REPORT_POINT_SIZE, ATTR_REPORT_BOLD };
// Report attributes (Report_SetReportAttribute): the page texts. In them "<shortdate>"
// becomes the date in short form and "<pagenofm>" becomes "Page n of m".
enum { ATTR_REPORT_HEADER_TEXT = 1, ATTR_REPORT_FOOTER_TEXT };

// Each operation returns 0 (or a handle > 0 from Report_New) or a negative code.
int Report_New();
int Report_Discard(int report);
int Report_SetReportAttribute(int report, int attribute, const char* text);
int Report_SetTextAttribute(int report, int attribute, int value);
int Report_SetTextAttribute(int report, int attribute, const char* text);
int Report_AppendText(int report, const char* text);
int Report_AppendLine(int report, const char* text);
int Report_NewLine(int report);
int Report_NewPage(int report);
// The whole text of a file, line by line.
int Report_AppendFile(int report, const char* path);
// A picture in a paragraph of its own, scaled down to the page when larger, with its
// caption on the line below.
int Report_AppendImageFile(int report, const char* path, const char* caption);
// Prints on the named printer; "PDF:<path>" writes a PDF file instead. 0 on success.
int Report_Print(int report, const char* printerName);

// The visible area of a panel, full size, as an image file (BMP for a .bmp name).
int SavePanelDisplayToFile(int panel, const char* path);

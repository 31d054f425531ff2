#include "API/files/PZOPropertyDoc.h"

#include "API/core/PZODateTime.h"

#include <cstring>

namespace
{
const char* const kStyleSheet[] = {
    "  <style type=\"text/css\">",
    "    body, table, div, p, dl {",
    "      color : black;",
    "      font-family: Lucida Grande, Verdana, Geneva, Arial, sans-serif;",
    "      font-size: 12px;",
    "    }",
    "    td.indexkey {",
    "      background-color: #e8eef2;",
    "      font-weight: bold;",
    "      border: 1px solid #CCCCCC;",
    "      margin: 2px 0px 2px 0;",
    "      padding: 2px 10px;",
    "    }",
    "    td.indexvalue {",
    "      background-color: #e8eef2;",
    "      border: 1px solid #CCCCCC;",
    "      padding: 2px 10px;",
    "      margin: 2px 0px;",
    "    }",
    "    a::link {",
    "      color: #153788;",
    "      font-weight: normal;",
    "      text-decoration: none;",
    "    }",
    "    a.el {",
    "      color: #153788;",
    "      text-decoration: none;",
    "      font-weight: bold;",
    "    }",
    "    a.elRef {",
    "    }",
    "  </style>",
    "  <br>",
};

const char* const kIntroduction =
    "This file contains a detailed description of each property class and its properties. "
    "This documentation is a part of the PZF Lumen API documentation, and describes the "
    "properties to use in the PZFAPropertiesBlockSimple class.";
}   // namespace

PZPropertyDocWriter::PZPropertyDocWriter() : PZASCIIFile(PZString(""), PZ_FILE_READ | PZ_FILE_TEXT) {}

const PZAPIClassTypeInfo* PZPropertyDocWriter::FindClassTypeInfo(const PZAPIPropertyInfo& entry)
{
    PZString name(entry.name);
    name.GetFirstToken('_');
    name.GetNextToken('_');
    const PZString abbreviation = name.GetNextToken('_');
    if (abbreviation.IsNull())
        return nullptr;
    for (int i = 0; i < PZGetNumClassTypeInfos(); i++)
    {
        const PZAPIClassTypeInfo& info = PZGetClassTypeInfo(i);
        if (abbreviation == info.abbreviation)
            return &info;
    }
    return nullptr;
}

void PZPropertyDocWriter::WriteStyleSheet()
{
    for (const char* line : kStyleSheet)
        WriteLine(PZString(line));
}

void PZPropertyDocWriter::WriteClassIndex()
{
    WriteLine("  <table>");
    WriteLine("    <tr>");
    WriteLine("      <td class=\"indexkey\"><b>Class constant</b></td>");
    WriteLine("      <td class=\"indexvalue\"><b>Description</b></td>");
    WriteLine("    </tr>");
    for (int i = 0; i < PZGetNumClassTypeInfos(); i++)
    {
        const PZAPIClassTypeInfo& info = PZGetClassTypeInfo(i);
        WriteLine("    <tr>");
        WriteFormLine("      <td class=\"indexkey\"><a class=\"el\" href=\"#%s\">%s</a></td>", info.name,
                      info.name);
        WriteFormLine("      <td class=\"indexvalue\">%s</td>", info.description);
        WriteLine("    </tr>");
    }
    WriteLine("  </table>");
}

void PZPropertyDocWriter::WriteClassHeader(const PZAPIClassTypeInfo& info)
{
    WriteLine("  <br>");
    WriteFormLine("  <h1><a name=\"%s\">Class: %s</h1>", info.name, info.name);
    WriteLine("    <br>");
    WriteFormLine("    %s", info.description);
    WriteLine("    <br>");
    WriteLine("    <br>");
    WriteLine("    <b>Context:</b>");
    WriteLine("    <br>");
    WriteFormLine("    %s", info.contextText);
    WriteLine("    <br>");
}

void PZPropertyDocWriter::WritePropertyRow(const PZAPIPropertyInfo& entry)
{
    WriteLine("  <tr>");
    WriteFormLine("    <td class=\"indexvalue\"><code>%s</code></td>", ~entry.name);
    WriteFormLine("    <td class=\"indexvalue\"><code>%s</code></td>",
                  ~PZAPIProperties::GetTypeName(entry.type));
    WriteFormLine("    <td class=\"indexvalue\"><code>%s</code></td>", ~entry.defaultValue);
    WriteFormLine("    <td class=\"indexvalue\">%s</td>", ~entry.description);
    WriteLine("  </tr>");
}

bool PZPropertyDocWriter::WriteDocumentation(const PZString& fileName)
{
    const PZString name = fileName.IsEmpty() ? PZString(PZ_PROPERTY_DOC_DEFAULT_FILE) : fileName;
    if (!OpenReplacing(name, PZ_FILE_WRITE | PZ_FILE_TEXT))
        return false;

    WriteLine("<HTML>");
    WriteLine("<HEAD>");
    WriteLine("<TITLE>Trovik API Property Documentation</TITLE>");
    WriteStyleSheet();
    WriteLine("</HEAD>");
    WriteLine("<BODY>\n");
    WriteLine("<div class=\"contents\">");
    WriteLine("<h1>Trovik API Property Documentation</h1>");
    WriteFormLine("  <p>%s</p>", kIntroduction);
    WriteClassIndex();
    WriteLine("  <hr>");
    WriteLine("</div>");

    const PZAPIPropertyInfoArray& entries = PZGetAPIProperties()->GetPropertyArray();
    for (int c = 0; c < PZGetNumClassTypeInfos(); c++)
    {
        const PZAPIClassTypeInfo& info = PZGetClassTypeInfo(c);
        WriteClassHeader(info);
        WriteLine("  <br><b>Properties:</b><br>");
        WriteLine("  <table>");
        WriteLine("    <tr>");
        WriteLine("      <td class=\"indexkey\"><b>Constant</b></td>");
        WriteLine("      <td class=\"indexkey\"><b>Type</b></td>");
        WriteLine("      <td class=\"indexkey\"><b>Default value</b></td>");
        WriteLine("      <td class=\"indexkey\"><b>Description</b></td>");
        WriteLine("    </tr>");
        for (int i = 0; i < entries.GetCount(); i++)
        {
            const PZAPIPropertyInfo* entry = entries.GetAt(i);
            if (entry && FindClassTypeInfo(*entry) == &info)
                WritePropertyRow(*entry);
        }
        WriteLine("  </table>");
    }

    PZDateTime now;
    PZGetCurrentDateTime(now, true);
    WriteFormLine("<hr><p>File updated: %d-%02d-%02d %02d:%02d:%02d<br>", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    WriteLine("Generated from the library's property catalogue.</p>");
    WriteLine("</BODY>");
    WriteLine("</HTML>");
    return Close();
}

bool PZWritePropertyDocumentation(const PZString& fileName)
{
    PZPropertyDocWriter writer;
    return writer.WriteDocumentation(fileName);
}

#include "API/render/PZOShader.h"

#include "API/core/PZOTrace.h"
#include "API/files/PZOASCIIFile.h"
#include "API/files/PZOPath.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOGLExtensions.h"
#include "API/render/PZORenderContextWin.h"

#include <GL/glu.h>

#include <cstdarg>
#include <string>
#include <vector>

namespace {

unsigned int DefaultErrorQuery() { return glGetError(); }
unsigned int (*g_errorQuery)() = &DefaultErrorQuery;

// A driver that keeps failing must not hold the drain forever.
constexpr int kMaxDrainedErrors = 64;

const char* TypeName(int type) { return type == PZShaderSource::VERTEX ? "vertex" : "fragment"; }

}  // namespace

void PZSetShaderErrorQuery(unsigned int (*query)())
{
    g_errorQuery = query ? query : &DefaultErrorQuery;
}

void PZShaderReport(PZString* errorString, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const PZString message = PZString::FromFormatV(format, args);
    va_end(args);
    PZTrace(message);
    if (errorString)
        *errorString = message;
}

PZOGLExtensions* PZShaderGetExtensions(PZRenderContext* renderContext, PZString* errorString)
{
    if (!renderContext)
        return PZShaderReport(errorString, "RenderContext is NULL."), nullptr;
    if (!renderContext->IsCurrent())
        return PZShaderReport(errorString, "RenderContext is not current."), nullptr;
    PZOGLExtensions* e = renderContext->GetExtensions();
    if (!PZOGLExtensions::IsVersion20Supported(e))
        return PZShaderReport(errorString, "GLSL not supported (requires OpenGL 2.0)."), nullptr;
    return e;
}

bool PZIsGLSLSupported(PZRenderContext* renderContext)
{
    return renderContext && PZOGLExtensions::IsVersion20Supported(renderContext->GetExtensions());
}

bool PZIsGLSLSupported(const PZDrawContext* drawContext)
{
    return drawContext && PZIsGLSLSupported(drawContext->GetRenderContext());
}

// The object's info log read with its query functions, or why it cannot be read.
template <class Is, class GetIv, class GetLog>
static PZString InfoLog(PZRenderContext* renderContext, unsigned int handle, const char* notThatKind, Is is,
                        GetIv getIv, GetLog getLog)
{
    PZString message;
    PZOGLExtensions* e = PZShaderGetExtensions(renderContext, &message);
    if (!e)
        return message;
    if (!is(*e, handle))
        return PZString::FromFormat(notThatKind, int(handle));
    GLint length = 0;
    getIv(*e, handle, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return PZString("");
    std::vector<char> log(size_t(length) + 1, '\0');   // zeroed, one longer than the log
    getLog(*e, handle, length, nullptr, log.data());
    return PZString(log.data());
}

PZString PZGetShaderInfoLog(PZRenderContext* renderContext, unsigned int handle)
{
    return InfoLog(
        renderContext, handle, "The referenced shader object handle (%d) is not a shader!",
        [](PZOGLExtensions& e, GLuint h) { return e.glIsShader(h); },
        [](PZOGLExtensions& e, GLuint h, GLenum name, GLint* value) { e.glGetShaderiv(h, name, value); },
        [](PZOGLExtensions& e, GLuint h, GLsizei n, GLsizei* length, GLchar* log) {
            e.glGetShaderInfoLog(h, n, length, log);
        });
}

PZString PZGetProgramInfoLog(PZRenderContext* renderContext, unsigned int handle)
{
    return InfoLog(
        renderContext, handle, "The referenced shader program handle (%d) is not a program!",
        [](PZOGLExtensions& e, GLuint h) { return e.glIsProgram(h); },
        [](PZOGLExtensions& e, GLuint h, GLenum name, GLint* value) { e.glGetProgramiv(h, name, value); },
        [](PZOGLExtensions& e, GLuint h, GLsizei n, GLsizei* length, GLchar* log) {
            e.glGetProgramInfoLog(h, n, length, log);
        });
}

// ---- PZShaderSource ----

PZShaderSource::PZShaderSource(int type, const PZString& name) : m_type(type), m_name(name)
{
    SetClassName("PZShaderSource");
}

PZShaderSource::PZShaderSource(int type, const PZString& name, const PZString& source)
    : PZShaderSource(type, name)
{
    m_source = source;
}

void PZShaderSource::CopyFrom(const PZShaderSource& other)
{
    m_type = other.m_type;
    m_name = other.m_name;
    m_source = other.m_source;
}

void PZShaderSource::PrependLine(const PZString& text)
{
    PZString joined = text;
    joined += "\n";
    joined += m_source;
    m_source = joined;
}

void PZShaderSource::AddDefine(const PZString& name)
{
    m_defines.AddGrow(PZString::FromFormat("#define %s\n", ~name));
}

bool PZShaderSource::IsDefined(const PZString& name) const
{
    return m_defines.Find(PZString::FromFormat("#define %s\n", ~name), 0, true) >= 0;
}

bool PZShaderSource::LoadFromFile(const PZString& path)
{
    PZASCIIFile file;
    if (!file.Open(path, PZ_FILE_READ))
        return false;
    PZString text;
    PZString line;
    // A line longer than the limit is cut one past it, so the total below catches it.
    while (file.ReadLine(line, kMaxFileSize + 1))
    {
        if (text.GetLength() + line.GetLength() > kMaxFileSize)
            return false;
        text += line;
    }
    if (text.IsBlank())
        return false;
    m_source = text;
    if (m_name.IsEmpty())
        m_name = PZGetFileName(path, true);
    return true;
}

unsigned int PZShaderSource::Compile(PZRenderContext* renderContext, PZString* errorString)
{
    PZOGLExtensions* e = PZShaderGetExtensions(renderContext, errorString);
    if (!e)
        return 0;
    const char* typeName = TypeName(m_type);
    if (m_source.IsBlank())
    {
        PZShaderReport(errorString, "Cannot compile %s shader, no source code has been set.", typeName);
        return 0;
    }
    const GLuint handle = e->glCreateShader(m_type == VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    if (handle == 0)
    {
        PZShaderReport(errorString, "Error creating %s shader object handle.", typeName);
        return 0;
    }
    std::vector<const GLchar*> strings;
    for (int i = 0; i < m_defines.GetCount(); ++i)
        strings.push_back(~m_defines[i]);
    strings.push_back(~m_source);
    e->glShaderSource(handle, GLsizei(strings.size()), strings.data(), nullptr);
    e->glCompileShader(handle);
    GLint compiled = GL_FALSE;
    e->glGetShaderiv(handle, GL_COMPILE_STATUS, &compiled);
    if (compiled)
        return handle;
    PZString message = PZString::FromFormat("Error compiling %s shader: '%s'", typeName, ~m_name);
    const PZString log = PZGetShaderInfoLog(renderContext, handle);
    if (!log.IsEmpty())
        message += PZString::FromFormat("\n  %s", ~log);
    PZShaderReport(errorString, "%s", ~message);
    e->glDeleteShader(handle);
    return 0;
}

bool PZShaderFileToCString(const PZString& path, PZString& out)
{
    PZShaderSource source(PZShaderSource::VERTEX, "");
    if (!source.LoadFromFile(path))
        return false;
    PZStringArray lines;
    lines.AddTokens(source.GetSource(), "\n", false, true);
    for (int i = 0; i < lines.GetCount(); ++i)
    {
        lines[i] += "\\n";
        lines[i].Enclose('"');
    }
    PZString name = "sg_sz" + PZGetFileName(path, true);
    name.Replace(".", "_", 0, true);
    out = PZString::FromFormat("static const char* %s = \n", ~name);
    out += lines.Join("\n");
    out += ";";
    return true;
}

void PZDumpGLSLLimits()
{
    static const struct
    {
        GLenum name;
        const char* format;
    } kLimits[] = {
        {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, "GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS %d"},
        {GL_MAX_DRAW_BUFFERS, "GL_MAX_DRAW_BUFFERS                 %d"},
        {GL_MAX_FRAGMENT_UNIFORM_COMPONENTS, "GL_MAX_FRAGMENT_UNIFORM_COMPONENTS  %d"},
        {GL_MAX_TEXTURE_COORDS, "GL_MAX_TEXTURE_COORDS               %d"},
        {GL_MAX_TEXTURE_IMAGE_UNITS, "GL_MAX_TEXTURE_IMAGE_UNITS          %d"},
        {GL_MAX_VARYING_FLOATS, "GL_MAX_VARYING_FLOATS               %d"},
        {GL_MAX_VERTEX_ATTRIBS, "GL_MAX_VERTEX_ATTRIBS               %d"},
        {GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, "GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS   %d"},
        {GL_MAX_VERTEX_UNIFORM_COMPONENTS, "GL_MAX_VERTEX_UNIFORM_COMPONENTS    %d"},
    };
    PZTrace("\nImplementation dependent constants/limits");
    PZTrace("%s", std::string(72, '=').c_str());
    for (const auto& limit : kLimits)
    {
        GLint value = 0;
        glGetIntegerv(limit.name, &value);
        PZTrace(PZString::FromFormat(limit.format, int(value)));
    }
}

// ---- PZShaderProgram ----

PZShaderProgram::PZShaderProgram(int programID, const PZString& name) : m_programID(programID), m_name(name) {}

PZShaderProgram::~PZShaderProgram()
{
    PZRefCountClass::Release(m_vertexSource);
    PZRefCountClass::Release(m_fragmentSource);
}

bool PZShaderProgram::SetSource(PZShaderSource*& slot, PZShaderSource* source, int type)
{
    if (source && source->GetType() != type)
    {
        PZShaderReport(&m_lastError, type == PZShaderSource::VERTEX
                                         ? "Trying to set vertex shader source form fragment shader source object"
                                         : "Trying to set fragment shader source form vertex shader source object");
        return false;
    }
    PZRefCountClass::AddRef(source);
    PZRefCountClass::Release(slot);
    slot = source;
    return true;
}

bool PZShaderProgram::SetSourceCopy(PZShaderSource*& slot, const PZShaderSource& toCopy, int type)
{
    if (toCopy.GetType() != type)
        return SetSource(slot, const_cast<PZShaderSource*>(&toCopy), type);   // refused, nothing built
    auto* copy = new PZShaderSource(type, "");
    copy->CopyFrom(toCopy);
    return SetSource(slot, copy, type);
}

bool PZShaderProgram::SetVertexShaderSource(PZShaderSource* source)
{
    return SetSource(m_vertexSource, source, PZShaderSource::VERTEX);
}

bool PZShaderProgram::SetVertexShaderSource(const PZShaderSource& toCopy)
{
    return SetSourceCopy(m_vertexSource, toCopy, PZShaderSource::VERTEX);
}

bool PZShaderProgram::SetFragmentShaderSource(PZShaderSource* source)
{
    return SetSource(m_fragmentSource, source, PZShaderSource::FRAGMENT);
}

bool PZShaderProgram::SetFragmentShaderSource(const PZShaderSource& toCopy)
{
    return SetSourceCopy(m_fragmentSource, toCopy, PZShaderSource::FRAGMENT);
}

void PZShaderProgram::DeleteHandles(PZOGLExtensions* e, bool detach)
{
    for (unsigned int* shader : {&m_vertexHandle, &m_fragmentHandle})
    {
        if (*shader == 0)
            continue;
        if (detach && m_programHandle)
            e->glDetachShader(m_programHandle, *shader);
        e->glDeleteShader(*shader);
        *shader = 0;
    }
    if (m_programHandle)
        e->glDeleteProgram(m_programHandle);
    m_programHandle = 0;
}

bool PZShaderProgram::Assemble(PZRenderContext* renderContext)
{
    PZOGLExtensions* e = PZShaderGetExtensions(renderContext, &m_lastError);
    if (!e)
        return false;
    if (m_inUseOn)
    {
        PZShaderReport(&m_lastError, "Cannot assemble program '%s', program is currently in use", ~m_name);
        return false;
    }
    if (IsAssembled() && m_assembledOn != renderContext)
    {
        PZShaderReport(&m_lastError,
                       "Cannot assemble program '%s', program is already assembled using another RenderContext",
                       ~m_name);
        return false;
    }
    if (IsAssembled() && !Disband(renderContext))
        return false;
    m_programHandle = e->glCreateProgram();
    if (m_programHandle == 0)
    {
        PZShaderReport(&m_lastError, "Error creating program object handle for program '%s'.", ~m_name);
        return false;
    }
    struct Stage
    {
        PZShaderSource* source;
        unsigned int* handle;
        const char* message;
    };
    const Stage stages[] = {
        {m_vertexSource, &m_vertexHandle, "Error compiling vertex shader for program '%s'\n%s"},
        {m_fragmentSource, &m_fragmentHandle, "Error compiling fragment shader for program '%s'\n%s"},
    };
    for (const Stage& stage : stages)
    {
        if (!stage.source)
            continue;
        PZString compileError;
        *stage.handle = stage.source->Compile(renderContext, &compileError);
        if (*stage.handle == 0)
        {
            DeleteHandles(e, false);
            PZShaderReport(&m_lastError, stage.message, ~m_name, ~compileError);
            return false;
        }
    }
    for (unsigned int shader : {m_vertexHandle, m_fragmentHandle})
        if (shader)
        {
            e->glAttachShader(m_programHandle, shader);
            CheckGLErrors();
        }
    e->glLinkProgram(m_programHandle);
    GLint linked = GL_FALSE;
    e->glGetProgramiv(m_programHandle, GL_LINK_STATUS, &linked);
    if (linked)
    {
        m_assembledOn = renderContext;
        return !CheckGLErrors();
    }
    PZString message = PZString::FromFormat("Error linking program '%s':", ~m_name);
    const PZString log = PZGetProgramInfoLog(renderContext, m_programHandle);
    if (!log.IsEmpty())
        message += PZString::FromFormat("\n  %s", ~log);
    PZShaderReport(&m_lastError, "%s", ~message);
    DeleteHandles(e, true);
    return false;
}

bool PZShaderProgram::Disband(PZRenderContext* renderContext)
{
    if (m_inUseOn)
    {
        PZShaderReport(&m_lastError, "Cannot disband program '%s', program is currently in use", ~m_name);
        return false;
    }
    if (!IsAssembled())
        return true;
    if (m_assembledOn != renderContext)
    {
        PZShaderReport(&m_lastError, "Cannot disband program '%s', program was assembled using another RenderContext",
                       ~m_name);
        return false;
    }
    PZOGLExtensions* e = PZShaderGetExtensions(renderContext, nullptr);
    if (!e)
        return false;
    DeleteHandles(e, false);
    m_assembledOn = nullptr;
    return !CheckGLErrors();
}

bool PZShaderProgram::BeginUse(PZRenderContext* renderContext)
{
    PZOGLExtensions* e = PZShaderGetExtensions(renderContext, &m_lastError);
    if (!e)
        return false;
    if (!IsAssembled())
        return PZShaderReport(&m_lastError, "Program '%s' must be assembled before calling BeginUse", ~m_name), false;
    if (m_assembledOn != renderContext)
        return PZShaderReport(&m_lastError, "Called BeginUse on program '%s' with wrong RenderContext", ~m_name), false;
    if (m_inUseOn)
        return PZShaderReport(&m_lastError, "Trying to call BeginUse on program '%s' while it is in use.", ~m_name),
               false;
    e->glUseProgram(m_programHandle);
    if (CheckGLErrors())
        return false;
    m_inUseOn = renderContext;
    return true;
}

bool PZShaderProgram::EndUse(PZRenderContext* renderContext)
{
    PZOGLExtensions* e = PZShaderGetExtensions(renderContext, &m_lastError);
    if (!e)
        return false;
    if (!IsAssembled())
        return PZShaderReport(&m_lastError, "Program '%s' must be assembled before calling EndUse", ~m_name), false;
    if (m_assembledOn != renderContext)
        return PZShaderReport(&m_lastError, "Called EndUse on program '%s' with wrong RenderContext", ~m_name), false;
    if (!m_inUseOn)
        return PZShaderReport(&m_lastError, "Trying to call EndUse, but the program '%s' is not currently in use.",
                              ~m_name),
               false;
    e->glUseProgram(0);
    if (CheckGLErrors())
        return false;
    m_inUseOn = nullptr;
    return true;
}

int PZShaderProgram::GetUniformLocation(const char* name)
{
    PZOGLExtensions* e = PZShaderGetExtensions(m_inUseOn, &m_lastError);
    if (!e)
        return -1;
    const GLint location = e->glGetUniformLocation(m_programHandle, name);
    if (location < 0)
    {
        PZShaderReport(&m_lastError, "Could not get location for uniform '%s' in program '%s'", name, ~m_name);
        return -1;
    }
    return location;
}

template <class Call>
bool PZShaderProgram::SetUniformWith(const char* name, Call call)
{
    const int location = GetUniformLocation(name);
    if (location == -1)
        return false;
    call(*m_inUseOn->GetExtensions(), location);
    return !CheckGLErrors();
}

bool PZShaderProgram::SetUniform(const char* name, float v0)
{
    return SetUniformWith(name, [&](PZOGLExtensions& e, GLint at) { e.glUniform1f(at, v0); });
}

bool PZShaderProgram::SetUniform(const char* name, float v0, float v1)
{
    return SetUniformWith(name, [&](PZOGLExtensions& e, GLint at) { e.glUniform2f(at, v0, v1); });
}

bool PZShaderProgram::SetUniform(const char* name, float v0, float v1, float v2)
{
    return SetUniformWith(name, [&](PZOGLExtensions& e, GLint at) { e.glUniform3f(at, v0, v1, v2); });
}

bool PZShaderProgram::SetUniform(const char* name, float v0, float v1, float v2, float v3)
{
    return SetUniformWith(name, [&](PZOGLExtensions& e, GLint at) { e.glUniform4f(at, v0, v1, v2, v3); });
}

bool PZShaderProgram::SetUniform(const char* name, int v0)
{
    return SetUniformWith(name, [&](PZOGLExtensions& e, GLint at) { e.glUniform1i(at, v0); });
}

bool PZShaderProgram::CheckGLErrors()
{
    PZString texts;
    int count = 0;
    for (unsigned int code = g_errorQuery(); code != 0 && count < kMaxDrainedErrors; code = g_errorQuery())
    {
        if (count++ > 0)
            texts += "\n";
        const GLubyte* text = gluErrorString(code);
        texts += text ? reinterpret_cast<const char*>(text) : "";
    }
    if (count == 0)
        return false;
    if (count == 1)
        PZShaderReport(&m_lastError, "OpenGL error: %s", ~texts);
    else
        PZShaderReport(&m_lastError, "OpenGL errors (%d):\n%s", count, ~texts);
    return true;
}

void PZShaderProgram::DumpInfoLogs(PZRenderContext* renderContext)
{
    struct Log
    {
        unsigned int handle;
        bool program;
        const char* empty;
        const char* heading;
    };
    const Log logs[] = {
        {m_vertexHandle, false, "Vertex shader:   <log empty>", "Vertex shader:"},
        {m_fragmentHandle, false, "Fragment shader: <log empty>", "Fragment shader:"},
        {m_programHandle, true, "Shader program:  <log empty>", "Shader program:"},
    };
    PZTrace("\nInfo logs for shader program '%s'", ~m_name);
    PZTrace("%s", std::string(72, '=').c_str());
    for (const Log& log : logs)
    {
        if (log.handle == 0)
            continue;
        const PZString text = log.program ? PZGetProgramInfoLog(renderContext, log.handle)
                                          : PZGetShaderInfoLog(renderContext, log.handle);
        if (text.IsBlank())
        {
            PZTrace("%s", log.empty);
            continue;
        }
        PZTrace("\n%s", log.heading);
        PZTrace("%s", std::string(39, '-').c_str());
        PZTrace("%s\n", ~text);
    }
    PZTrace("===");
}

// ---- PZShaderProgramINPArray ----

bool PZShaderProgramINPArray::DisbandAll(PZRenderContext* renderContext)
{
    bool all = true;
    for (int i = 0; i < m_programs.GetCount(); ++i)
        if (m_programs[i] && !m_programs[i]->Disband(renderContext))
            all = false;
    return all;
}

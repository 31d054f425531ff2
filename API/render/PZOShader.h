// GLSL shader sources and programs for the library's few shader effects.
//
// A PZShaderSource holds the text of one vertex or fragment shader and its define lines; a
// PZShaderProgram compiles and links one vertex and one fragment source (either may be absent)
// on one render context, is switched on and off around drawing (BeginUse / EndUse) and sets
// uniforms while in use. Every OpenGL call goes through the extension object of the render
// context, so nothing happens unless that context is current and offers OpenGL 2.0. Failures
// are texts: written to the trace and kept as the program's last error; no half-made handles
// survive a failed compile or link. Programs make no OpenGL call when destroyed: disband them
// while their context lives.
// Cost: compiling and linking is the driver's work (milliseconds per program); uniform setters
// look the location up by name each time.
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZOTemplateArray.h"

class PZDrawContext;
class PZOGLExtensions;
class PZRenderContext;

// The extension object of a context that is current here and offers OpenGL 2.0; otherwise null
// with "RenderContext is NULL.", "RenderContext is not current." or "GLSL not supported
// (requires OpenGL 2.0)." reported (into errorString when given).
PZOGLExtensions* PZShaderGetExtensions(PZRenderContext* renderContext, PZString* errorString);
// Formats a message, writes it to the trace and keeps it in errorString (may be null).
void PZShaderReport(PZString* errorString, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool PZIsGLSLSupported(PZRenderContext* renderContext);
// The same for the draw context's render context (false without either).
bool PZIsGLSLSupported(const PZDrawContext* drawContext);
// The info logs; the PZShaderGetExtensions message for an unusable context.
PZString PZGetShaderInfoLog(PZRenderContext* renderContext, unsigned int handle);
PZString PZGetProgramInfoLog(PZRenderContext* renderContext, unsigned int handle);
// The shader file as a C string constant "sg_sz<file name>" for embedding; false when the file
// cannot be loaded.
bool PZShaderFileToCString(const PZString& path, PZString& out);
// Writes the implementation's GLSL limits to the trace (a diagnostic).
void PZDumpGLSLLimits();
// Where the program's error drain reads OpenGL errors; null restores glGetError. For tests of
// drivers that keep several errors pending.
void PZSetShaderErrorQuery(unsigned int (*query)());

class PZShaderSource : public PZRefCountClass
{
public:
    enum : int
    {
        VERTEX = 0,
        FRAGMENT = 1,
    };

    PZShaderSource(int type, const PZString& name);
    PZShaderSource(int type, const PZString& name, const PZString& source);

    // Type, name and source; the define lines stay.
    void CopyFrom(const PZShaderSource& other);
    int GetType() const { return m_type; }
    void SetName(const PZString& name) { m_name = name; }
    const PZString& GetName() const { return m_name; }
    void SetSource(const PZString& source) { m_source = source; }
    const PZString& GetSource() const { return m_source; }
    void PrependLine(const PZString& text);

    void AddDefine(const PZString& name);
    bool IsDefined(const PZString& name) const;
    void ClearDefines() { m_defines.Free(); }

    // False (nothing changed) when the file cannot be read, is larger than kMaxFileSize or
    // holds only white space.
    bool LoadFromFile(const PZString& path);
    static constexpr int kMaxFileSize = 1 << 20;

    // The compiled shader's handle, 0 on failure (reported into errorString).
    unsigned int Compile(PZRenderContext* renderContext, PZString* errorString);

private:
    int m_type;
    PZString m_name;
    PZString m_source;
    PZStringArray m_defines;
};

class PZShaderProgram
{
public:
    PZShaderProgram(int programID, const PZString& name);
    virtual ~PZShaderProgram();
    PZShaderProgram(const PZShaderProgram&) = delete;
    PZShaderProgram& operator=(const PZShaderProgram&) = delete;
    virtual int GetClassID() const { return 1; }

    int GetID() const { return m_programID; }
    const PZString& GetName() const { return m_name; }

    // A null source clears it; a source of the other type is refused. The copying forms take a
    // new source with the other's type, name and text.
    bool SetVertexShaderSource(PZShaderSource* source);
    bool SetVertexShaderSource(const PZShaderSource& toCopy);
    bool SetFragmentShaderSource(PZShaderSource* source);
    bool SetFragmentShaderSource(const PZShaderSource& toCopy);
    PZShaderSource* GetVertexShaderSource() const { return m_vertexSource; }
    PZShaderSource* GetFragmentShaderSource() const { return m_fragmentSource; }

    bool Assemble(PZRenderContext* renderContext);
    bool Disband(PZRenderContext* renderContext);
    bool IsAssembled() const { return m_programHandle != 0 && m_assembledOn != nullptr; }
    unsigned int GetProgramHandle() const { return m_programHandle; }

    bool BeginUse(PZRenderContext* renderContext);
    bool EndUse(PZRenderContext* renderContext);
    bool IsInUse(PZRenderContext* renderContext) const { return renderContext && renderContext == m_inUseOn; }

    const PZString& GetErrorMessage() const { return m_lastError; }
    int GetUniformLocation(const char* name);
    bool SetUniform(const char* name, float v0);
    bool SetUniform(const char* name, float v0, float v1);
    bool SetUniform(const char* name, float v0, float v1, float v2);
    bool SetUniform(const char* name, float v0, float v1, float v2, float v3);
    bool SetUniform(const char* name, int v0);
    // Drains OpenGL's errors; true (and the message reported) when there were any.
    bool CheckGLErrors();
    void DumpInfoLogs(PZRenderContext* renderContext);

private:
    bool SetSource(PZShaderSource*& slot, PZShaderSource* source, int type);
    bool SetSourceCopy(PZShaderSource*& slot, const PZShaderSource& toCopy, int type);
    void DeleteHandles(PZOGLExtensions* e, bool detach);
    template <class Call>
    bool SetUniformWith(const char* name, Call call);

    int m_programID;
    PZString m_name;
    PZShaderSource* m_vertexSource = nullptr;
    PZShaderSource* m_fragmentSource = nullptr;
    unsigned int m_vertexHandle = 0;
    unsigned int m_fragmentHandle = 0;
    unsigned int m_programHandle = 0;
    PZRenderContext* m_assembledOn = nullptr;
    PZRenderContext* m_inUseOn = nullptr;
    PZString m_lastError;
};

// The programs of a draw context, owned, found by program ID.
class PZShaderProgramINPArray
{
public:
    bool Add(PZShaderProgram* program) { return m_programs.Add(program) >= 0; }
    PZShaderProgram* FindByID(int id) const { return m_programs.GetByID(id); }
    int IndexOfID(int id) const { return m_programs.FindByID(id); }
    bool RemoveByID(int id) { return m_programs.RemoveByID(id); }
    bool DisbandAll(PZRenderContext* renderContext);
    int GetCount() const { return m_programs.GetCount(); }
    PZShaderProgram* GetAt(int index) const { return m_programs[index]; }

private:
    PZTemplateIPArray_NRP<PZShaderProgram*> m_programs;
};

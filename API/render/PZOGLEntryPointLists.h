// The entry points the extension object fetches at run time, as lists of (name, pointer type,
// whether the extension object forwards calls to it), one list per group in record order.
// The gl types are the standard prototypes of GL/glext.h (of GL/gl.h for the 1.3 functions it
// declares itself); the wgl entry points are the EGL-backed functions of platform/gl under
// their wgl names.
#pragma once

#include "platform/gl/EglDevice.h"

#include <GL/gl.h>
#include <GL/glext.h>

#define PZ_GL_GROUP_12(X) \
    X(glCopyTexSubImage3D, PFNGLCOPYTEXSUBIMAGE3DPROC, 1) \
    X(glDrawRangeElements, PFNGLDRAWRANGEELEMENTSPROC, 1) \
    X(glTexImage3D, PFNGLTEXIMAGE3DPROC, 1) \
    X(glTexSubImage3D, PFNGLTEXSUBIMAGE3DPROC, 1)

#define PZ_GL_GROUP_13(X) \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC, 1) \
    X(glClientActiveTexture, decltype(&::glClientActiveTexture), 1) \
    X(glCompressedTexImage1D, PFNGLCOMPRESSEDTEXIMAGE1DPROC, 0) \
    X(glCompressedTexImage2D, PFNGLCOMPRESSEDTEXIMAGE2DPROC, 0) \
    X(glCompressedTexImage3D, PFNGLCOMPRESSEDTEXIMAGE3DPROC, 0) \
    X(glCompressedTexSubImage1D, PFNGLCOMPRESSEDTEXSUBIMAGE1DPROC, 0) \
    X(glCompressedTexSubImage2D, PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC, 0) \
    X(glCompressedTexSubImage3D, PFNGLCOMPRESSEDTEXSUBIMAGE3DPROC, 0) \
    X(glGetCompressedTexImage, PFNGLGETCOMPRESSEDTEXIMAGEPROC, 0) \
    X(glLoadTransposeMatrixd, decltype(&::glLoadTransposeMatrixd), 0) \
    X(glLoadTransposeMatrixf, decltype(&::glLoadTransposeMatrixf), 0) \
    X(glMultTransposeMatrixd, decltype(&::glMultTransposeMatrixd), 0) \
    X(glMultTransposeMatrixf, decltype(&::glMultTransposeMatrixf), 0) \
    X(glMultiTexCoord1d, decltype(&::glMultiTexCoord1d), 1) \
    X(glMultiTexCoord1dv, decltype(&::glMultiTexCoord1dv), 1) \
    X(glMultiTexCoord1f, decltype(&::glMultiTexCoord1f), 1) \
    X(glMultiTexCoord1fv, decltype(&::glMultiTexCoord1fv), 1) \
    X(glMultiTexCoord1i, decltype(&::glMultiTexCoord1i), 1) \
    X(glMultiTexCoord1iv, decltype(&::glMultiTexCoord1iv), 1) \
    X(glMultiTexCoord1s, decltype(&::glMultiTexCoord1s), 1) \
    X(glMultiTexCoord1sv, decltype(&::glMultiTexCoord1sv), 1) \
    X(glMultiTexCoord2d, decltype(&::glMultiTexCoord2d), 1) \
    X(glMultiTexCoord2dv, decltype(&::glMultiTexCoord2dv), 1) \
    X(glMultiTexCoord2f, decltype(&::glMultiTexCoord2f), 1) \
    X(glMultiTexCoord2fv, decltype(&::glMultiTexCoord2fv), 1) \
    X(glMultiTexCoord2i, decltype(&::glMultiTexCoord2i), 1) \
    X(glMultiTexCoord2iv, decltype(&::glMultiTexCoord2iv), 1) \
    X(glMultiTexCoord2s, decltype(&::glMultiTexCoord2s), 1) \
    X(glMultiTexCoord2sv, decltype(&::glMultiTexCoord2sv), 1) \
    X(glMultiTexCoord3d, decltype(&::glMultiTexCoord3d), 1) \
    X(glMultiTexCoord3dv, decltype(&::glMultiTexCoord3dv), 1) \
    X(glMultiTexCoord3f, decltype(&::glMultiTexCoord3f), 1) \
    X(glMultiTexCoord3fv, decltype(&::glMultiTexCoord3fv), 1) \
    X(glMultiTexCoord3i, decltype(&::glMultiTexCoord3i), 1) \
    X(glMultiTexCoord3iv, decltype(&::glMultiTexCoord3iv), 1) \
    X(glMultiTexCoord3s, decltype(&::glMultiTexCoord3s), 1) \
    X(glMultiTexCoord3sv, decltype(&::glMultiTexCoord3sv), 1) \
    X(glMultiTexCoord4d, decltype(&::glMultiTexCoord4d), 1) \
    X(glMultiTexCoord4dv, decltype(&::glMultiTexCoord4dv), 1) \
    X(glMultiTexCoord4f, decltype(&::glMultiTexCoord4f), 1) \
    X(glMultiTexCoord4fv, decltype(&::glMultiTexCoord4fv), 1) \
    X(glMultiTexCoord4i, decltype(&::glMultiTexCoord4i), 1) \
    X(glMultiTexCoord4iv, decltype(&::glMultiTexCoord4iv), 1) \
    X(glMultiTexCoord4s, decltype(&::glMultiTexCoord4s), 1) \
    X(glMultiTexCoord4sv, decltype(&::glMultiTexCoord4sv), 1) \
    X(glSampleCoverage, PFNGLSAMPLECOVERAGEPROC, 1)

#define PZ_GL_GROUP_14(X) \
    X(glBlendColor, PFNGLBLENDCOLORPROC, 0) \
    X(glBlendEquation, PFNGLBLENDEQUATIONPROC, 0) \
    X(glBlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC, 0) \
    X(glFogCoordPointer, PFNGLFOGCOORDPOINTERPROC, 0) \
    X(glFogCoordd, PFNGLFOGCOORDDPROC, 0) \
    X(glFogCoorddv, PFNGLFOGCOORDDVPROC, 0) \
    X(glFogCoordf, PFNGLFOGCOORDFPROC, 0) \
    X(glFogCoordfv, PFNGLFOGCOORDFVPROC, 0) \
    X(glMultiDrawArrays, PFNGLMULTIDRAWARRAYSPROC, 1) \
    X(glMultiDrawElements, PFNGLMULTIDRAWELEMENTSPROC, 1) \
    X(glPointParameterf, PFNGLPOINTPARAMETERFPROC, 0) \
    X(glPointParameterfv, PFNGLPOINTPARAMETERFVPROC, 0) \
    X(glSecondaryColor3b, PFNGLSECONDARYCOLOR3BPROC, 0) \
    X(glSecondaryColor3bv, PFNGLSECONDARYCOLOR3BVPROC, 0) \
    X(glSecondaryColor3d, PFNGLSECONDARYCOLOR3DPROC, 0) \
    X(glSecondaryColor3dv, PFNGLSECONDARYCOLOR3DVPROC, 0) \
    X(glSecondaryColor3f, PFNGLSECONDARYCOLOR3FPROC, 0) \
    X(glSecondaryColor3fv, PFNGLSECONDARYCOLOR3FVPROC, 0) \
    X(glSecondaryColor3i, PFNGLSECONDARYCOLOR3IPROC, 0) \
    X(glSecondaryColor3iv, PFNGLSECONDARYCOLOR3IVPROC, 0) \
    X(glSecondaryColor3s, PFNGLSECONDARYCOLOR3SPROC, 0) \
    X(glSecondaryColor3sv, PFNGLSECONDARYCOLOR3SVPROC, 0) \
    X(glSecondaryColor3ub, PFNGLSECONDARYCOLOR3UBPROC, 0) \
    X(glSecondaryColor3ubv, PFNGLSECONDARYCOLOR3UBVPROC, 0) \
    X(glSecondaryColor3ui, PFNGLSECONDARYCOLOR3UIPROC, 0) \
    X(glSecondaryColor3uiv, PFNGLSECONDARYCOLOR3UIVPROC, 0) \
    X(glSecondaryColor3us, PFNGLSECONDARYCOLOR3USPROC, 0) \
    X(glSecondaryColor3usv, PFNGLSECONDARYCOLOR3USVPROC, 0) \
    X(glSecondaryColorPointer, PFNGLSECONDARYCOLORPOINTERPROC, 0) \
    X(glWindowPos2d, PFNGLWINDOWPOS2DPROC, 0) \
    X(glWindowPos2dv, PFNGLWINDOWPOS2DVPROC, 0) \
    X(glWindowPos2f, PFNGLWINDOWPOS2FPROC, 0) \
    X(glWindowPos2fv, PFNGLWINDOWPOS2FVPROC, 0) \
    X(glWindowPos2i, PFNGLWINDOWPOS2IPROC, 0) \
    X(glWindowPos2iv, PFNGLWINDOWPOS2IVPROC, 0) \
    X(glWindowPos2s, PFNGLWINDOWPOS2SPROC, 0) \
    X(glWindowPos2sv, PFNGLWINDOWPOS2SVPROC, 0) \
    X(glWindowPos3d, PFNGLWINDOWPOS3DPROC, 0) \
    X(glWindowPos3dv, PFNGLWINDOWPOS3DVPROC, 0) \
    X(glWindowPos3f, PFNGLWINDOWPOS3FPROC, 0) \
    X(glWindowPos3fv, PFNGLWINDOWPOS3FVPROC, 0) \
    X(glWindowPos3i, PFNGLWINDOWPOS3IPROC, 0) \
    X(glWindowPos3iv, PFNGLWINDOWPOS3IVPROC, 0) \
    X(glWindowPos3s, PFNGLWINDOWPOS3SPROC, 0) \
    X(glWindowPos3sv, PFNGLWINDOWPOS3SVPROC, 0)

#define PZ_GL_GROUP_15(X) \
    X(glGenQueries, PFNGLGENQUERIESPROC, 1) \
    X(glDeleteQueries, PFNGLDELETEQUERIESPROC, 1) \
    X(glIsQuery, PFNGLISQUERYPROC, 1) \
    X(glBeginQuery, PFNGLBEGINQUERYPROC, 1) \
    X(glEndQuery, PFNGLENDQUERYPROC, 1) \
    X(glGetQueryiv, PFNGLGETQUERYIVPROC, 1) \
    X(glGetQueryObjectiv, PFNGLGETQUERYOBJECTIVPROC, 1) \
    X(glGetQueryObjectuiv, PFNGLGETQUERYOBJECTUIVPROC, 1) \
    X(glBindBuffer, PFNGLBINDBUFFERPROC, 1) \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC, 1) \
    X(glGenBuffers, PFNGLGENBUFFERSPROC, 1) \
    X(glIsBuffer, PFNGLISBUFFERPROC, 1) \
    X(glBufferData, PFNGLBUFFERDATAPROC, 1) \
    X(glBufferSubData, PFNGLBUFFERSUBDATAPROC, 1) \
    X(glGetBufferSubData, PFNGLGETBUFFERSUBDATAPROC, 1) \
    X(glMapBuffer, PFNGLMAPBUFFERPROC, 1) \
    X(glUnmapBuffer, PFNGLUNMAPBUFFERPROC, 1) \
    X(glGetBufferParameteriv, PFNGLGETBUFFERPARAMETERIVPROC, 1) \
    X(glGetBufferPointerv, PFNGLGETBUFFERPOINTERVPROC, 1)

#define PZ_GL_GROUP_20(X) \
    X(glAttachShader, PFNGLATTACHSHADERPROC, 1) \
    X(glBindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC, 1) \
    X(glBlendEquationSeparate, PFNGLBLENDEQUATIONSEPARATEPROC, 1) \
    X(glCompileShader, PFNGLCOMPILESHADERPROC, 1) \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC, 1) \
    X(glCreateShader, PFNGLCREATESHADERPROC, 1) \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC, 1) \
    X(glDeleteShader, PFNGLDELETESHADERPROC, 1) \
    X(glDetachShader, PFNGLDETACHSHADERPROC, 1) \
    X(glDisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC, 1) \
    X(glDrawBuffers, PFNGLDRAWBUFFERSPROC, 1) \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC, 1) \
    X(glGetActiveAttrib, PFNGLGETACTIVEATTRIBPROC, 1) \
    X(glGetActiveUniform, PFNGLGETACTIVEUNIFORMPROC, 1) \
    X(glGetAttachedShaders, PFNGLGETATTACHEDSHADERSPROC, 1) \
    X(glGetAttribLocation, PFNGLGETATTRIBLOCATIONPROC, 1) \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC, 1) \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC, 1) \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC, 1) \
    X(glGetShaderSource, PFNGLGETSHADERSOURCEPROC, 1) \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC, 1) \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC, 1) \
    X(glGetUniformfv, PFNGLGETUNIFORMFVPROC, 1) \
    X(glGetUniformiv, PFNGLGETUNIFORMIVPROC, 1) \
    X(glGetVertexAttribPointerv, PFNGLGETVERTEXATTRIBPOINTERVPROC, 1) \
    X(glGetVertexAttribdv, PFNGLGETVERTEXATTRIBDVPROC, 1) \
    X(glGetVertexAttribfv, PFNGLGETVERTEXATTRIBFVPROC, 1) \
    X(glGetVertexAttribiv, PFNGLGETVERTEXATTRIBIVPROC, 1) \
    X(glIsProgram, PFNGLISPROGRAMPROC, 1) \
    X(glIsShader, PFNGLISSHADERPROC, 1) \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC, 1) \
    X(glShaderSource, PFNGLSHADERSOURCEPROC, 1) \
    X(glStencilFuncSeparate, PFNGLSTENCILFUNCSEPARATEPROC, 1) \
    X(glStencilMaskSeparate, PFNGLSTENCILMASKSEPARATEPROC, 1) \
    X(glStencilOpSeparate, PFNGLSTENCILOPSEPARATEPROC, 1) \
    X(glUniform1f, PFNGLUNIFORM1FPROC, 1) \
    X(glUniform1fv, PFNGLUNIFORM1FVPROC, 1) \
    X(glUniform1i, PFNGLUNIFORM1IPROC, 1) \
    X(glUniform1iv, PFNGLUNIFORM1IVPROC, 1) \
    X(glUniform2f, PFNGLUNIFORM2FPROC, 1) \
    X(glUniform2fv, PFNGLUNIFORM2FVPROC, 1) \
    X(glUniform2i, PFNGLUNIFORM2IPROC, 1) \
    X(glUniform2iv, PFNGLUNIFORM2IVPROC, 1) \
    X(glUniform3f, PFNGLUNIFORM3FPROC, 1) \
    X(glUniform3fv, PFNGLUNIFORM3FVPROC, 1) \
    X(glUniform3i, PFNGLUNIFORM3IPROC, 1) \
    X(glUniform3iv, PFNGLUNIFORM3IVPROC, 1) \
    X(glUniform4f, PFNGLUNIFORM4FPROC, 1) \
    X(glUniform4fv, PFNGLUNIFORM4FVPROC, 1) \
    X(glUniform4i, PFNGLUNIFORM4IPROC, 1) \
    X(glUniform4iv, PFNGLUNIFORM4IVPROC, 1) \
    X(glUniformMatrix2fv, PFNGLUNIFORMMATRIX2FVPROC, 1) \
    X(glUniformMatrix3fv, PFNGLUNIFORMMATRIX3FVPROC, 1) \
    X(glUniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC, 1) \
    X(glUseProgram, PFNGLUSEPROGRAMPROC, 1) \
    X(glValidateProgram, PFNGLVALIDATEPROGRAMPROC, 1) \
    X(glVertexAttrib1d, PFNGLVERTEXATTRIB1DPROC, 1) \
    X(glVertexAttrib1dv, PFNGLVERTEXATTRIB1DVPROC, 1) \
    X(glVertexAttrib1f, PFNGLVERTEXATTRIB1FPROC, 1) \
    X(glVertexAttrib1fv, PFNGLVERTEXATTRIB1FVPROC, 1) \
    X(glVertexAttrib1s, PFNGLVERTEXATTRIB1SPROC, 1) \
    X(glVertexAttrib1sv, PFNGLVERTEXATTRIB1SVPROC, 1) \
    X(glVertexAttrib2d, PFNGLVERTEXATTRIB2DPROC, 1) \
    X(glVertexAttrib2dv, PFNGLVERTEXATTRIB2DVPROC, 1) \
    X(glVertexAttrib2f, PFNGLVERTEXATTRIB2FPROC, 1) \
    X(glVertexAttrib2fv, PFNGLVERTEXATTRIB2FVPROC, 1) \
    X(glVertexAttrib2s, PFNGLVERTEXATTRIB2SPROC, 1) \
    X(glVertexAttrib2sv, PFNGLVERTEXATTRIB2SVPROC, 1) \
    X(glVertexAttrib3d, PFNGLVERTEXATTRIB3DPROC, 1) \
    X(glVertexAttrib3dv, PFNGLVERTEXATTRIB3DVPROC, 1) \
    X(glVertexAttrib3f, PFNGLVERTEXATTRIB3FPROC, 1) \
    X(glVertexAttrib3fv, PFNGLVERTEXATTRIB3FVPROC, 1) \
    X(glVertexAttrib3s, PFNGLVERTEXATTRIB3SPROC, 1) \
    X(glVertexAttrib3sv, PFNGLVERTEXATTRIB3SVPROC, 1) \
    X(glVertexAttrib4Nbv, PFNGLVERTEXATTRIB4NBVPROC, 1) \
    X(glVertexAttrib4Niv, PFNGLVERTEXATTRIB4NIVPROC, 1) \
    X(glVertexAttrib4Nsv, PFNGLVERTEXATTRIB4NSVPROC, 1) \
    X(glVertexAttrib4Nub, PFNGLVERTEXATTRIB4NUBPROC, 1) \
    X(glVertexAttrib4Nubv, PFNGLVERTEXATTRIB4NUBVPROC, 1) \
    X(glVertexAttrib4Nuiv, PFNGLVERTEXATTRIB4NUIVPROC, 1) \
    X(glVertexAttrib4Nusv, PFNGLVERTEXATTRIB4NUSVPROC, 1) \
    X(glVertexAttrib4bv, PFNGLVERTEXATTRIB4BVPROC, 1) \
    X(glVertexAttrib4d, PFNGLVERTEXATTRIB4DPROC, 1) \
    X(glVertexAttrib4dv, PFNGLVERTEXATTRIB4DVPROC, 1) \
    X(glVertexAttrib4f, PFNGLVERTEXATTRIB4FPROC, 1) \
    X(glVertexAttrib4fv, PFNGLVERTEXATTRIB4FVPROC, 1) \
    X(glVertexAttrib4iv, PFNGLVERTEXATTRIB4IVPROC, 1) \
    X(glVertexAttrib4s, PFNGLVERTEXATTRIB4SPROC, 1) \
    X(glVertexAttrib4sv, PFNGLVERTEXATTRIB4SVPROC, 1) \
    X(glVertexAttrib4ubv, PFNGLVERTEXATTRIB4UBVPROC, 1) \
    X(glVertexAttrib4uiv, PFNGLVERTEXATTRIB4UIVPROC, 1) \
    X(glVertexAttrib4usv, PFNGLVERTEXATTRIB4USVPROC, 1) \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC, 1)

#define PZ_GL_GROUP_DRAW_RANGE_ELEMENTS(X) \
    X(glDrawRangeElementsEXT, PFNGLDRAWRANGEELEMENTSEXTPROC, 1)

#define PZ_GL_GROUP_OCCLUSION_QUERY(X) \
    X(glBeginQueryARB, PFNGLBEGINQUERYARBPROC, 1) \
    X(glDeleteQueriesARB, PFNGLDELETEQUERIESARBPROC, 1) \
    X(glEndQueryARB, PFNGLENDQUERYARBPROC, 1) \
    X(glGenQueriesARB, PFNGLGENQUERIESARBPROC, 1) \
    X(glGetQueryObjectivARB, PFNGLGETQUERYOBJECTIVARBPROC, 1) \
    X(glGetQueryObjectuivARB, PFNGLGETQUERYOBJECTUIVARBPROC, 1) \
    X(glGetQueryivARB, PFNGLGETQUERYIVARBPROC, 1) \
    X(glIsQueryARB, PFNGLISQUERYARBPROC, 1)

#define PZ_GL_GROUP_VERTEX_BUFFER_OBJECT(X) \
    X(glBindBufferARB, PFNGLBINDBUFFERARBPROC, 1) \
    X(glDeleteBuffersARB, PFNGLDELETEBUFFERSARBPROC, 1) \
    X(glGenBuffersARB, PFNGLGENBUFFERSARBPROC, 1) \
    X(glIsBufferARB, PFNGLISBUFFERARBPROC, 1) \
    X(glBufferDataARB, PFNGLBUFFERDATAARBPROC, 1) \
    X(glBufferSubDataARB, PFNGLBUFFERSUBDATAARBPROC, 1) \
    X(glGetBufferSubDataARB, PFNGLGETBUFFERSUBDATAARBPROC, 1) \
    X(glMapBufferARB, PFNGLMAPBUFFERARBPROC, 1) \
    X(glUnmapBufferARB, PFNGLUNMAPBUFFERARBPROC, 1) \
    X(glGetBufferParameterivARB, PFNGLGETBUFFERPARAMETERIVARBPROC, 1) \
    X(glGetBufferPointervARB, PFNGLGETBUFFERPOINTERVARBPROC, 1)

#define PZ_GL_GROUP_FRAMEBUFFER_OBJECT(X) \
    X(glIsRenderbufferEXT, PFNGLISRENDERBUFFEREXTPROC, 1) \
    X(glBindRenderbufferEXT, PFNGLBINDRENDERBUFFEREXTPROC, 1) \
    X(glDeleteRenderbuffersEXT, PFNGLDELETERENDERBUFFERSEXTPROC, 1) \
    X(glGenRenderbuffersEXT, PFNGLGENRENDERBUFFERSEXTPROC, 1) \
    X(glRenderbufferStorageEXT, PFNGLRENDERBUFFERSTORAGEEXTPROC, 1) \
    X(glGetRenderbufferParameterivEXT, PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC, 1) \
    X(glIsFramebufferEXT, PFNGLISFRAMEBUFFEREXTPROC, 1) \
    X(glBindFramebufferEXT, PFNGLBINDFRAMEBUFFEREXTPROC, 1) \
    X(glDeleteFramebuffersEXT, PFNGLDELETEFRAMEBUFFERSEXTPROC, 1) \
    X(glGenFramebuffersEXT, PFNGLGENFRAMEBUFFERSEXTPROC, 1) \
    X(glCheckFramebufferStatusEXT, PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC, 1) \
    X(glFramebufferTexture1DEXT, PFNGLFRAMEBUFFERTEXTURE1DEXTPROC, 1) \
    X(glFramebufferTexture2DEXT, PFNGLFRAMEBUFFERTEXTURE2DEXTPROC, 1) \
    X(glFramebufferTexture3DEXT, PFNGLFRAMEBUFFERTEXTURE3DEXTPROC, 1) \
    X(glFramebufferRenderbufferEXT, PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC, 1) \
    X(glGetFramebufferAttachmentParameterivEXT, PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVEXTPROC, 1) \
    X(glGenerateMipmapEXT, PFNGLGENERATEMIPMAPEXTPROC, 1)

#define PZ_GL_GROUP_PBUFFER(X) \
    X(wglCreatePbufferARB, decltype(&PZGLCreatePbufferARB), 1) \
    X(wglGetPbufferDCARB, decltype(&PZGLGetPbufferDCARB), 1) \
    X(wglReleasePbufferDCARB, decltype(&PZGLReleasePbufferDCARB), 1) \
    X(wglDestroyPbufferARB, decltype(&PZGLDestroyPbufferARB), 1) \
    X(wglQueryPbufferARB, decltype(&PZGLQueryPbufferARB), 1)

#define PZ_GL_GROUP_PIXEL_FORMAT(X) \
    X(wglGetPixelFormatAttribivARB, decltype(&PZGLGetPixelFormatAttribivARB), 1) \
    X(wglGetPixelFormatAttribfvARB, decltype(&PZGLGetPixelFormatAttribfvARB), 1) \
    X(wglChoosePixelFormatARB, decltype(&PZGLChoosePixelFormatARB), 1)


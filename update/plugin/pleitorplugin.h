/*
 * The interface between the program and a court query plug-in,
 * "trib<N>.so" in the program folder (N: the court's number). Plain C, the
 * platform's C calling convention; a plug-in may be written in C or C++.
 *
 * Conventions:
 *   - Text is UTF-8, as a pointer and a length in bytes (lawsuit keys up to
 *     100 characters), or zero-terminated where said.
 *   - "Windows" are opaque non-zero ids the host hands out; a plug-in only
 *     passes them back.
 *   - Both sides check PLEITOR_PLUGIN_ABI_VERSION: the host reads
 *     PleitorPlugin_AbiVersion() first and does not use a plug-in of
 *     another version; the plug-in refuses a host table of another version.
 *   - Everything a plug-in sends the host goes through the host's table
 *     (PleitorPlugin_SetHost, called right after loading): post_message and
 *     image_request may be called from any thread; the host handles them on
 *     its user-interface thread, never inside the call. Posts to a window
 *     the host no longer knows are dropped (an answer block is released).
 *
 * A query: the host calls ConsultaProc2(key, window); the plug-in answers,
 * once, with message PLEITOR_MSG_RESULT to that window: wparam = status,
 * lparam = an answer block (or NULL: no lists). Progress: message
 * PLEITOR_MSG_PROGRESS with the percentage (0-100) as wparam; it also keeps
 * a slow query from being timed out. AbortaConsulta(window) asks the
 * plug-in to stop; it still answers with PLEITOR_MSG_RESULT.
 *
 * Statuses: 1 answer (in the lists); 2 failure (time-out, inconsistent
 * data); 3 cancelled; 4 failure, the court's other lawsuits are skipped;
 * 5 failure, the court is skipped and reported to us; any other value is a
 * failure ("Retorno não esperado").
 *
 * The lists are texts of lines "name=value" separated by "\n" (CR LF is
 * accepted). The main list carries "MsgStatus" (the result's text),
 * "CHAVE", the parties and the other fields of a lawsuit; the history list
 * "Dt_<i>", "Hr_<i>", "Txt_<i>"; each list carries the line
 * "checagem=<key>" the host checks.
 *
 * Captchas: the plug-in asks the host to show an image (image_request with
 * a request id it chooses, the image's address - a local file or a URL -
 * and an HTML text); the host answers later through RetornoDLL(id, typed
 * code, 1 = OK / 3 = given up).
 */
#ifndef PLEITORPLUGIN_H
#define PLEITORPLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PLEITOR_PLUGIN_ABI_VERSION 1u
#define PLEITOR_MSG_RESULT 0x590u
#define PLEITOR_MSG_PROGRESS 0x58Fu

/* The three lists of an answer; the plug-in allocates the block and its
 * texts, the host calls release (once) when it has read them. */
typedef struct PleitorAnswer {
  uint32_t size; /* sizeof(PleitorAnswer) */
  const char* main_list;
  size_t main_length;
  const char* history_list;
  size_t history_length;
  const char* others_list;
  size_t others_length;
  void (*release)(struct PleitorAnswer* answer);
} PleitorAnswer;

typedef struct PleitorHost {
  uint32_t abi_version; /* PLEITOR_PLUGIN_ABI_VERSION */
  void* context;
  /* message PLEITOR_MSG_RESULT: lparam is a PleitorAnswer* or NULL;
   * PLEITOR_MSG_PROGRESS: lparam is NULL. */
  void (*post_message)(void* context, uint64_t window, uint32_t message, uint64_t wparam, void* lparam);
  /* A captcha to show the user; the answer comes through RetornoDLL. */
  void (*image_request)(void* context, uint64_t window, int32_t id, const char* image, size_t image_length,
                        const char* html, size_t html_length, int32_t value);
} PleitorHost;

/* The login record: its first field is 0. */
typedef struct PleitorLogin {
  uint32_t reserved;
} PleitorLogin;

/* Required. */
uint32_t PleitorPlugin_AbiVersion(void);
int PleitorPlugin_SetHost(const PleitorHost* host); /* 0: refused */
void ConsultaProc2(const char* key, size_t key_length, uint64_t window);
void AbortaConsulta(uint64_t window);
uint16_t getVersao(void);
/* Optional. */
void PlxAcessoImagem(uint64_t window, const char* program_version, size_t version_length);
void RetornoDLL(int32_t id, const char* code, int32_t result);
void Login(const PleitorLogin* login);
void setHandleKB(void* kanbrel2); /* dlopen handle of libKanbrel2.so */

#ifdef __cplusplus
}
#endif

#endif /* PLEITORPLUGIN_H */

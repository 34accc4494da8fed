/* A host of the C API, built against an installed t2kdrv: load, open, draw, read the state. */
#include <stdio.h>
#include <string.h>
#include <t2kdrv/t2kdrv.h>

int main(void) {
  t2k_pc* pc = t2k_pc_new(0, 0);
  t2k_driver* drv = pc != NULL ? t2k_load(pc) : NULL;
  if (drv == NULL) {
    fprintf(stderr, "consumer: %s\n", t2k_load_error());
    return 1;
  }
  if (strcmp(t2k_version(), T2KDRV_VERSION) != 0) return 6; /* the library and its header agree */
  uint8_t* host = t2k_pc_memory(pc) + 0x90000; /* handshake block at 9000:0000, magic A55Ah */
  host[6] = 0x5A;
  host[7] = 0xA5;
  const uint16_t handshake[2] = {0x9000, 0x0000};
  const uint16_t open[5] = {0x9000, 0x0010, 1, 0x9000, 0x0012};
  const uint16_t clip[4] = {0, 0, 639, 399};
  if (t2k_far_call(drv, 0, handshake, 2, NULL) != T2K_OK) return 2;
  if (t2k_call(drv, 0, open, 5, NULL) != T2K_OK || host[0x12] != 0) return 3;
  if (t2k_call(drv, 11, clip, 4, NULL) != T2K_OK) return 4;
  char state[2048];
  t2k_state_json(drv, state, sizeof state);
  if (strstr(state, "\"clipXMax\":639") == NULL) return 5;
  printf("%s %d words\n", t2k_slot_name(28), t2k_slot_words(28));
  t2k_unload(drv);
  t2k_pc_free(pc);
  return 0;
}
